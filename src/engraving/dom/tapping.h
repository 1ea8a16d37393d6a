#pragma once

#include "articulation.h"

namespace tes::engraving {
class ChordRest;

//! A tapping mark ("T") on a note played by tapping the string on the fretboard.
class Tapping : public Articulation
{
    OBJECT_ALLOCATOR(engraving, Tapping)

public:
    explicit Tapping(ChordRest* parent);
    Tapping(const Tapping& other);
    Tapping& operator=(const Tapping&) = delete;

    Tapping* clone() const override;
};
}
