#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class BSymbol : public EngravingItem
{
public:
    BSymbol(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    BSymbol(const BSymbol& other);
    BSymbol& operator=(const BSymbol&) = delete;
};
}
