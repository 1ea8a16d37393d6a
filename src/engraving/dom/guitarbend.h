#pragma once

#include "sline.h"

namespace tes::engraving {
class Note;

//! A guitar bend, pre-bend or release drawn as a curved line between two notes of a fretted
//! instrument.
class GuitarBend : public SLine
{
    OBJECT_ALLOCATOR(engraving, GuitarBend)

public:
    explicit GuitarBend(Note* parent);
    GuitarBend(const GuitarBend& other);
    GuitarBend& operator=(const GuitarBend&) = delete;

    GuitarBend* clone() const override;
};
}
