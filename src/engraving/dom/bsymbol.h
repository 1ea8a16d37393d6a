#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! The base of free-standing graphics (music symbols, text symbols and images) that can carry
//! further graphics.
class BSymbol : public EngravingItem
{
public:
    BSymbol(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    BSymbol(const BSymbol& other);
    BSymbol& operator=(const BSymbol&) = delete;
};
}
