#pragma once

#include <vector>

#include "draw/types/font.h"

#include "engravingitem.h"
#include "engraving/types/pitchvalue.h"

namespace tes::engraving {
class Note;

//! The standard shapes of a bend curve; CUSTOM is any other curve.
enum class BendType : uint8_t {
    BEND = 0,
    BEND_RELEASE,
    BEND_RELEASE_BEND,
    PREBEND,
    PREBEND_RELEASE,
    CUSTOM,
};

//! A guitar string bend: a curve of pitch against time from a note, drawn as arrows with the bend
//! amount beside them and played as a pitch bend.
class Bend : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Bend)

public:
    explicit Bend(Note* parent);
    Bend(const Bend& other);
    Bend& operator=(const Bend&) = delete;

    Bend* clone() const override;

    // Item layout: the note the bend starts from and the labels of the pitch steps
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::PointF notePos;
        double noteWidth = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    //! The label of a bend to that pitch (100 is a whole tone, "full"); empty outside 0..12 steps.
    static orva::String label(int pitch);

    //! The font of the bend texts at the given staff space.
    orva::draw::Font font(double spatium) const;

    //! The first preset whose points equal the curve; CUSTOM when none does.
    BendType parseBendTypeFromCurve() const;
    //! Replaces the curve by the preset; CUSTOM and unknown values change nothing.
    void updatePointsByBendType(BendType type);

    const PitchValues& points() const { return m_points; }
    void setPoints(const PitchValues& p) { m_points = p; }
    bool playBend() const { return m_playBend; }
    void setPlayBend(bool v) { m_playBend = v; }
    Spatium lineWidth() const { return m_lineWidth; }

    //! The preset curve of a type; empty for CUSTOM and unknown values.
    static const PitchValues& presetPoints(BendType type);

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    bool m_playBend = true;
    PitchValues m_points;
    orva::String m_fontFace;
    double m_fontSize = 8.0;
    uint8_t m_fontStyle = 0;
    Spatium m_lineWidth { 0.15 };
};
}
