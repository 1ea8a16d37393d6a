#include "ornament.h"

using namespace tes::engraving;

Ornament::Ornament(ChordRest* parent)
    : Articulation(parent, ElementType::ORNAMENT)
{
}

Ornament::Ornament(const Ornament& other)
    : Articulation(other)
{
}

Ornament* Ornament::clone() const
{
    return new Ornament(*this);
}
