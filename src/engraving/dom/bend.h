#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Note;

//! A guitar string bend: a curved arrow from a note showing the pitch it is pushed up to.
class Bend : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Bend)

public:
    explicit Bend(Note* parent);
    Bend(const Bend& other);
    Bend& operator=(const Bend&) = delete;

    Bend* clone() const override;
};
}
