#include "bend.h"

using namespace tes::engraving;

Bend::Bend(Note* parent)
    : EngravingItem(ElementType::BEND, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
{
}

Bend::Bend(const Bend& other)
    : EngravingItem(other)
{
}

Bend* Bend::clone() const
{
    return new Bend(*this);
}
