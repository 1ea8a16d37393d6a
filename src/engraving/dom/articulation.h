#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class ChordRest;

//! A mark above or below a note or rest saying how it is played, such as staccato, accent or
//! tenuto.
class Articulation : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Articulation)

public:
    Articulation(ChordRest* parent, ElementType type = ElementType::ARTICULATION);
    Articulation(const Articulation& other);
    Articulation& operator=(const Articulation&) = delete;

    Articulation* clone() const override;
};
}
