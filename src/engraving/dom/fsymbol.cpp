#include "fsymbol.h"

using namespace tes::engraving;

FSymbol::FSymbol(EngravingItem* parent)
    : BSymbol(ElementType::FSYMBOL, parent)
{
}

FSymbol::FSymbol(const FSymbol& other)
    : BSymbol(other)
{
}

FSymbol* FSymbol::clone() const
{
    return new FSymbol(*this);
}
