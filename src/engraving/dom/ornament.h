#pragma once

#include "articulation.h"

namespace tes::engraving {
class ChordRest;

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
