#pragma once

#include "articulation.h"

namespace tes::engraving {
class ChordRest;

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
