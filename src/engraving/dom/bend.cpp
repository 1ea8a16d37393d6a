#include "bend.h"
#include "note.h"

using namespace tes::engraving;

Bend::Bend(Note* parent)
    : EngravingItem(ElementType::BEND, parent, ElementFlag::MOVABLE)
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
