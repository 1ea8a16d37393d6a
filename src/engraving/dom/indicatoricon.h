#pragma once

#include "draw/types/font.h"

#include "engravingitem.h"

namespace tes::engraving {
class System;

//! The base of on-screen icons next to a system that show an editing state; they are never
//! printed, are made by layout and take no property changes.
class IndicatorIcon : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, IndicatorIcon)

public:
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! The measures a selected system-lock icon stands for, in the icon's coordinates;
        //! empty for any other icon.
        orva::RectF rangeRect;
    };

    IndicatorIcon(const ElementType& type, System* parent, ElementFlags f = ElementFlag::SYSTEM | ElementFlag::GENERATED);
    IndicatorIcon(const IndicatorIcon& other);
    IndicatorIcon& operator=(const IndicatorIcon&) = delete;

    void undoChangeProperty(Pid, const PropertyValue&, PropertyFlags) override {}
    using EngravingItem::undoChangeProperty;

    //! The character of the icons font to draw; none in the base.
    virtual char16_t iconCode() const { return 0; }
    //! The icons font at 12 points times the magnification.
    orva::draw::Font font() const;

    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(EngravingItem::ldata()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(EngravingItem::mutldata()); }
};
}
