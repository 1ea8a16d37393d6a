#include "tapping.h"

using namespace tes::engraving;

Tapping::Tapping(ChordRest* parent)
    : Articulation(parent, ElementType::TAPPING)
{
}

Tapping::Tapping(const Tapping& other)
    : Articulation(other)
{
}

Tapping* Tapping::clone() const
{
    return new Tapping(*this);
}
