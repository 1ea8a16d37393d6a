#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! The vertical line of a note shorter than a whole note, up or down from the notehead.
class Stem : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Stem)

public:
    explicit Stem(Chord* parent);
    Stem(const Stem& other);
    Stem& operator=(const Stem&) = delete;

    Stem* clone() const override;
};
}
