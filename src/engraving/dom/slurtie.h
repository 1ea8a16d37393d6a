#pragma once

#include "spanner.h"

namespace tes::engraving {

class SlurTie : public Spanner
{
public:
    SlurTie(const ElementType& type, EngravingItem* parent);
    SlurTie(const SlurTie& other);
    SlurTie& operator=(const SlurTie&) = delete;
};
}
