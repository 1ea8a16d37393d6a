#pragma once

#include "spanner.h"

namespace tes::engraving {

//! The base of the curved lines between notes: slurs and ties.
class SlurTie : public Spanner
{
public:
    SlurTie(const ElementType& type, EngravingItem* parent);
    SlurTie(const SlurTie& other);
    SlurTie& operator=(const SlurTie&) = delete;
};
}
