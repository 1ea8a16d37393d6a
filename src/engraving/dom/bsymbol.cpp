#include "bsymbol.h"

using namespace tes::engraving;

BSymbol::BSymbol(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

BSymbol::BSymbol(const BSymbol& other)
    : EngravingItem(other)
{
}
