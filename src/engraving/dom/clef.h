#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

class Clef : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Clef)

public:
    explicit Clef(Segment* parent);
    Clef(const Clef& other);
    Clef& operator=(const Clef&) = delete;

    Clef* clone() const override;
};
}
