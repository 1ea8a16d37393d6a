#pragma once

#include "arpeggio.h"

namespace tes::engraving {
class Chord;

//! A square bracket beside a chord's notes, with short hooks at its ends: the arpeggio sign of
//! type bracket, plus its hook settings.
class ChordBracket : public Arpeggio
{
    OBJECT_ALLOCATOR(engraving, ChordBracket)

public:
    explicit ChordBracket(Chord* parent);
    ChordBracket(const ChordBracket& other);
    ChordBracket& operator=(const ChordBracket&) = delete;

    ChordBracket* clone() const override;

    Spatium hookLength() const { return m_hookLength; }
    DirectionV hookPos() const { return m_hookPos; }
    bool rightSide() const { return m_rightSide; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void reset() override;

private:
    Spatium m_hookLength = Spatium(1.0);
    DirectionV m_hookPos = DirectionV::AUTO;
    bool m_rightSide = false;
};
}
