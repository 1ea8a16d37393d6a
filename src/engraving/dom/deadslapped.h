#pragma once

#include "draw/types/painterpath.h"
#include "engravingitem.h"

namespace tes::engraving {
class Rest;

//! A slap mark on a rest: a dead, percussive string hit in place of the rest.
class DeadSlapped : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, DeadSlapped)

public:
    explicit DeadSlapped(Rest* parent);
    DeadSlapped(const DeadSlapped& other);
    DeadSlapped& operator=(const DeadSlapped&) = delete;

    DeadSlapped* clone() const override;

    // Item layout: the two strokes of the cross
    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        orva::draw::PainterPath path1;
        orva::draw::PainterPath path2;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }
};
}
