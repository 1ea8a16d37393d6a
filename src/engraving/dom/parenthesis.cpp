#include "parenthesis.h"

using namespace tes::engraving;

Parenthesis::Parenthesis(EngravingItem* parent)
    : EngravingItem(ElementType::PARENTHESIS, parent)
{
}

Parenthesis::Parenthesis(const Parenthesis& other)
    : EngravingItem(other), m_direction(other.m_direction)
{
}

Parenthesis* Parenthesis::clone() const
{
    return new Parenthesis(*this);
}
