#pragma once

#include "bsymbol.h"

namespace tes::engraving {

//! A character of a text font drawn as a free graphic on the score.
class FSymbol : public BSymbol
{
    OBJECT_ALLOCATOR(engraving, FSymbol)

public:
    explicit FSymbol(EngravingItem* parent);
    FSymbol(const FSymbol& other);
    FSymbol& operator=(const FSymbol&) = delete;

    FSymbol* clone() const override;
};
}
