#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A vertical line through the staff that ends a measure; also double, final and repeat bar lines.
class BarLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BarLine)

public:
    explicit BarLine(Segment* parent);
    BarLine(const BarLine& other);
    BarLine& operator=(const BarLine&) = delete;

    BarLine* clone() const override;
};
}
