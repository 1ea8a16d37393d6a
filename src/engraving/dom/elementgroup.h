#pragma once

#include "global/allocator.h"
#include "global/types/geometry.h"

namespace tes::engraving {
class EditData;
class EngravingItem;

//! The items that move together while one of them is dragged.
class ElementGroup
{
public:
    virtual ~ElementGroup() = default;

    virtual void startDrag(EditData& ed) = 0;
    virtual orva::RectF drag(EditData& ed) = 0;
    virtual void endDrag(EditData& ed) = 0;
    virtual bool enabled() const { return true; }
};

//! The drag group of an item that moves on its own: the group an item hands out
//! by default, so it comes from its class pool when pooling is on.
class SingleElementGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, SingleElementGroup)

public:
    explicit SingleElementGroup(EngravingItem* element)
        : m_element(element) {}

    void startDrag(EditData& ed) override;
    orva::RectF drag(EditData& ed) override;
    void endDrag(EditData& ed) override;

private:
    EngravingItem* m_element = nullptr;
};

//! A group that does not move: its item is moved by another item's group.
class DisabledElementGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, DisabledElementGroup)

public:
    bool enabled() const override { return false; }
    void startDrag(EditData&) override {}
    orva::RectF drag(EditData&) override { return orva::RectF(); }
    void endDrag(EditData&) override {}
};
}
