#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A clef at the start of a staff or measure that fixes which line stands for which pitch.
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
