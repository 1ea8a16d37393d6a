#pragma once

#include "spanner.h"

namespace tes::engraving {

//! The base of straight lines that run over a stretch of music, drawn from one point to another.
class SLine : public Spanner
{
public:
    SLine(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    SLine(const SLine& other);
    SLine& operator=(const SLine&) = delete;
};
}
