#include "symbol.h"

using namespace tes::engraving;

Symbol::Symbol(EngravingItem* parent, ElementFlags f)
    : BSymbol(ElementType::SYMBOL, parent, f)
{
}

Symbol::Symbol(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : BSymbol(type, parent, f)
{
}

Symbol::Symbol(const Symbol& other)
    : BSymbol(other), m_sym(other.m_sym)
{
}

Symbol* Symbol::clone() const
{
    return new Symbol(*this);
}
