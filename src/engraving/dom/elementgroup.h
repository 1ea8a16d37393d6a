#pragma once

#include "global/allocator.h"

namespace tes::engraving {
class EngravingItem;

//! The items that move together while one of them is dragged.
class ElementGroup
{
public:
    virtual ~ElementGroup() = default;
};

//! The drag group of an item that moves on its own: the group an item hands out
//! by default, so it comes from its class pool when pooling is on.
class SingleElementGroup : public ElementGroup
{
    OBJECT_ALLOCATOR(engraving, SingleElementGroup)

public:
    explicit SingleElementGroup(EngravingItem* element)
        : m_element(element) {}

private:
    EngravingItem* m_element = nullptr;
};
}
