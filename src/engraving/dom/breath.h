#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class Breath : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Breath)

public:
    explicit Breath(Segment* parent);
    Breath(const Breath& other);
    Breath& operator=(const Breath&) = delete;

    Breath* clone() const override;
};
}
