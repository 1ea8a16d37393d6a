#pragma once

// A staff spacer: extra vertical space above or below one staff of a measure, or
// a fixed distance below it.

#include "draw/types/painterpath.h"
#include "engravingitem.h"

namespace tes::engraving {
class Measure;

enum class SpacerType : uint8_t {
    UP = 0,
    DOWN = 1,
    FIXED = 2,
};

//! A spacer: extra space the user adds above or below a staff of one measure.
class Spacer : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Spacer)

public:
    explicit Spacer(Measure* parent);
    Spacer(const Spacer& other);
    Spacer& operator=(const Spacer&) = delete;

    Spacer* clone() const override;

    // Item layout: the drawn figure of the spacer
    struct LayoutData : public EngravingItem::LayoutData {
        orva::draw::PainterPath path;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    SpacerType spacerType() const { return m_spacerType; }
    void setSpacerType(SpacerType t) { m_spacerType = t; }
    int subtype() const override { return static_cast<int>(m_spacerType); }
    Spatium gap() const { return m_gap; }
    void setGap(Spatium sp) { m_gap = sp; }

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    int gripsCount() const override { return 1; }
    Grip initialEditModeGrip() const override { return Grip::START; }
    Grip defaultGrip() const override { return Grip::START; }
    //! Records the gap so that the drag can be undone.
    void startDragGrip(EditData& ed) override;
    //! Changes the gap by the vertical drag, never below 2 spaces.
    void dragGrip(EditData& ed) override;
    std::vector<orva::PointF> gripsPositions(const EditData& ed) const override;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;
    PropertyValue propertyDefault(Pid) const override;
    orva::TranslatableString subtypeUserName() const override;

private:
    SpacerType m_spacerType = SpacerType::UP;
    Spatium m_gap;
};
}
