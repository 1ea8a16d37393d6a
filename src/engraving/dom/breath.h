#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A breath mark or caesura after a note: a short break in the sound.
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
