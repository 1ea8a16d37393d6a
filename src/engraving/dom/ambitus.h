#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! The range of a voice or instrument shown at the start of a staff: its lowest and highest notes.
class Ambitus : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Ambitus)

public:
    explicit Ambitus(Segment* parent);
    Ambitus(const Ambitus& other);
    Ambitus& operator=(const Ambitus&) = delete;

    Ambitus* clone() const override;
};
}
