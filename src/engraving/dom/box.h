#pragma once

#include "measurebase.h"

namespace tes::engraving {

class Box : public MeasureBase
{
public:
    Box(const ElementType& type, System* parent);
    Box(const Box& other);
    Box& operator=(const Box&) = delete;
};
}
