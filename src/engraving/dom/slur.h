#pragma once

#include "slurtie.h"

namespace tes::engraving {

//! A slur: a curved line over or under notes that are played legato or phrased together.
class Slur : public SlurTie
{
    OBJECT_ALLOCATOR(engraving, Slur)

public:
    Slur(EngravingItem* parent = nullptr, ElementType type = ElementType::SLUR);
    Slur(const Slur& other);
    Slur& operator=(const Slur&) = delete;

    Slur* clone() const override;
};
}
