#pragma once

#include "spanner.h"

namespace tes::engraving {

class SLine : public Spanner
{
public:
    SLine(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    SLine(const SLine& other);
    SLine& operator=(const SLine&) = delete;
};
}
