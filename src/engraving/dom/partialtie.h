#pragma once

#include "tie.h"

namespace tes::engraving {
class Note;

//! A tie that leads out to, or comes in from, a different point of the music, such as across a
//! repeat or into an ending.
class PartialTie : public Tie
{
    OBJECT_ALLOCATOR(engraving, PartialTie)

public:
    explicit PartialTie(Note* parent);
    PartialTie(const PartialTie& other);
    PartialTie& operator=(const PartialTie&) = delete;

    PartialTie* clone() const override;
};
}
