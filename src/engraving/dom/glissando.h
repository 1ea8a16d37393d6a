#pragma once

#include "sline.h"

namespace tes::engraving {

//! A glissando or slide: a straight or wavy line from one note to the next, sliding through the
//! pitches between.
class Glissando : public SLine
{
    OBJECT_ALLOCATOR(engraving, Glissando)

public:
    explicit Glissando(EngravingItem* parent);
    Glissando(const Glissando& other);
    Glissando& operator=(const Glissando&) = delete;

    Glissando* clone() const override;
};
}
