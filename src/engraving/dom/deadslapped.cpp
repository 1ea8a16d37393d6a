#include "deadslapped.h"

using namespace tes::engraving;

DeadSlapped::DeadSlapped(Rest* parent)
    : EngravingItem(ElementType::DEAD_SLAPPED, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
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
