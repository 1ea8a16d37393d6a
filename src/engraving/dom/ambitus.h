#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class Ambitus : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Ambitus)

public:
    explicit Ambitus(Segment* parent);
    Ambitus(const Ambitus& other);
    Ambitus& operator=(const Ambitus&) = delete;

    Ambitus* clone() const override;
};
}
