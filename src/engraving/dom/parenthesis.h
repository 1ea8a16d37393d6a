#pragma once

#include "draw/types/painterpath.h"

#include "engravingitem.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
//! A round bracket on one side of an item, marking it optional, editorial or a reminder.
class Parenthesis : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Parenthesis)

public:
    explicit Parenthesis(EngravingItem* parent);
    //! Copies the side; following the parent's colour is the layout's to set again.
    Parenthesis(const Parenthesis& other);
    Parenthesis& operator=(const Parenthesis&) = delete;

    Parenthesis* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::draw::PainterPath path;
        double startY = 0.0;
        double height = 0.0;
        double midPointThickness = 0.0;
        //! Spatium units.
        double endPointThickness = 0.1;
        double arcShoulder = 0.0;
        double penWidthFactor = 1.0;
        SymId symbol = SymId {};
        double symbolScale = 1.0;
        // Note parentheses: the chord's intrinsic magnification (0 for all others)
        double intrinsicMag = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    DirectionH direction() const { return m_direction; }
    void setDirection(DirectionH d) { m_direction = d; }
    void setFollowParentColor(bool v) { m_followParentColor = v; }
    bool followParentCurColor() const { return m_followParentColor; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    using EngravingItem::curColor;
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;
    orva::String accessibleInfo() const override;

private:
    DirectionH m_direction = DirectionH::LEFT;
    bool m_followParentColor = false;
};
}
