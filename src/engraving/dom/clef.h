#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class Clef : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Clef)

public:
    explicit Clef(Segment* parent);
    Clef(const Clef& other);
    Clef& operator=(const Clef&) = delete;

    Clef* clone() const override;

    ClefType clefType() const { return m_clefType; }
    void setClefType(ClefType t) { m_clefType = t; }
    //! Whether a courtesy clef shows at the end of the previous system.
    bool showCourtesy() const { return m_showCourtesy; }
    void setShowCourtesy(bool v) { m_showCourtesy = v; }
    //! Where a clef change stands against the bar line at its tick.
    ClefToBarlinePosition clefToBarlinePos() const { return m_clefToBarlinePos; }
    void setClefToBarlinePos(ClefToBarlinePosition v) { m_clefToBarlinePos = v; }

private:
    ClefType m_clefType = ClefType::G;
    bool m_showCourtesy = true;
    ClefToBarlinePosition m_clefToBarlinePos = ClefToBarlinePosition::AUTO;
};
}
