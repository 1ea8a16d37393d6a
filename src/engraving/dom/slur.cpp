#include "slur.h"

using namespace tes::engraving;

Slur::Slur(EngravingItem* parent, ElementType type)
    : SlurTie(type, parent)
{
}

Slur::Slur(const Slur& other)
    : SlurTie(other)
{
}

Slur* Slur::clone() const
{
    return new Slur(*this);
}
