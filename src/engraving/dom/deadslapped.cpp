/*
 * Constructs the movable dead-slap mark owned by a rest; clone returns a heap copy made by the
 * copy constructor.
 */
#include "deadslapped.h"
#include "rest.h"

using namespace tes::engraving;

DeadSlapped::DeadSlapped(Rest* parent)
    : EngravingItem(ElementType::DEAD_SLAPPED, parent, ElementFlag::MOVABLE)
{
}

DeadSlapped::DeadSlapped(const DeadSlapped& other)
    : EngravingItem(other)
{
}

DeadSlapped* DeadSlapped::clone() const
{
    return new DeadSlapped(*this);
}
