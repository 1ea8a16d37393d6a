#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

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
