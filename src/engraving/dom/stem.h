#pragma once

#include <cmath>

#include "global/types/geometry.h"

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! The vertical line of a note shorter than a whole note, up or down from the notehead.
class Stem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Stem)

public:
    explicit Stem(Chord* parent);
    Stem(const Stem& other);
    Stem& operator=(const Stem&) = delete;

    Stem* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::LineF line;
        double beamCorrection = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    EngravingItem* elementBase() const override { return parentItem(false); }

    //! Computed by chord layout; kept non-negative.
    Spatium baseLength() const { return m_baseLength; }
    void setBaseLength(Spatium v) { m_baseLength = Spatium(std::abs(v.val())); }
    //! Added by the user by dragging the stem's end.
    Spatium userLength() const { return m_userLength; }
    void setUserLength(Spatium v) { m_userLength = v; }
    Spatium lineWidth() const { return m_lineWidth; }
    void setLineWidth(Spatium v) { m_lineWidth = v; }
    double lineWidthMag() const;
    //! Whether the stem goes up, as chord layout decided; a stem without a chord counts as up.
    bool up() const;
    staff_idx_t vStaffIdx() const override;
    //! Where the flag is attached.
    orva::PointF flagPosition() const;

    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    int gripsCount() const override { return 1; }
    Grip initialEditModeGrip() const override { return Grip::START; }
    Grip defaultGrip() const override { return Grip::START; }
    void startEdit(EditData& ed) override;
    void startDragGrip(EditData& ed) override;
    void dragGrip(EditData& ed) override;
    void reset() override;
    //! Only a through-stem tremolo (not a buzz roll) may be dropped on a stem.
    bool acceptDrop(EditData& ed) const override;
    EngravingItem* drop(EditData& ed) override;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    Chord* chord() const;

    Spatium m_baseLength = Spatium(0.0);
    Spatium m_userLength = Spatium(0.0);
    Spatium m_lineWidth = Spatium(0.0);
};
}
