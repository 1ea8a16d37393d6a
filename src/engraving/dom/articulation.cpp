#include "articulation.h"
#include "chordrest.h"

using namespace tes::engraving;

Articulation::Articulation(ChordRest* parent, ElementType type)
    : EngravingItem(type, parent, ElementFlag::MOVABLE)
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
