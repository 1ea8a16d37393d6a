#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Chord;

//! The slash through the stem of an acciaccatura grace note.
class StemSlash : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StemSlash)

public:
    explicit StemSlash(Chord* parent);
    StemSlash(const StemSlash& other);
    StemSlash& operator=(const StemSlash&) = delete;

    StemSlash* clone() const override;
};
}
