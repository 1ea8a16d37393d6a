#include "tie.h"

using namespace tes::engraving;

Tie::Tie(EngravingItem* parent)
    : SlurTie(ElementType::TIE, parent)
{
}

Tie::Tie(const ElementType& type, EngravingItem* parent)
    : SlurTie(type, parent)
{
}

Tie::Tie(const Tie& other)
    : SlurTie(other)
{
}

Tie* Tie::clone() const
{
    return new Tie(*this);
}
