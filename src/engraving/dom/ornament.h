#pragma once

#include "articulation.h"

namespace tes::engraving {
class ChordRest;

//! An ornament over a note, such as a trill sign, turn or mordent, possibly with accidentals.
class Ornament : public Articulation
{
    OBJECT_ALLOCATOR(engraving, Ornament)

public:
    explicit Ornament(ChordRest* parent);
    Ornament(const Ornament& other);
    Ornament& operator=(const Ornament&) = delete;

    Ornament* clone() const override;
};
}
