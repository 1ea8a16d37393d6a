#include "bracket.h"

using namespace tes::engraving;

Bracket::Bracket(EngravingItem* parent)
    : EngravingItem(ElementType::BRACKET, parent)
{
}

Bracket::Bracket(const Bracket& other)
    : EngravingItem(other)
{
}

Bracket* Bracket::clone() const
{
    return new Bracket(*this);
}
