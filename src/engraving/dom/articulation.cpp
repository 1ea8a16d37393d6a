#include "articulation.h"

using namespace tes::engraving;

Articulation::Articulation(ChordRest* parent, ElementType type)
    : EngravingItem(type, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
{
}

Articulation::Articulation(const Articulation& other)
    : EngravingItem(other)
{
}

Articulation* Articulation::clone() const
{
    return new Articulation(*this);
}
