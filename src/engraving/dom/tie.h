#pragma once

#include "slurtie.h"

namespace tes::engraving {

//! A tie: a curved line joining two notes of the same pitch into one longer note.
class Tie : public SlurTie
{
    OBJECT_ALLOCATOR(engraving, Tie)

public:
    Tie(EngravingItem* parent = nullptr);
    Tie(const ElementType& type, EngravingItem* parent);
    Tie(const Tie& other);
    Tie& operator=(const Tie&) = delete;

    Tie* clone() const override;
};
}
