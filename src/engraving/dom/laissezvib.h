#pragma once

#include "tie.h"

namespace tes::engraving {
class Note;

//! A laissez vibrer tie: a short tie from a note into nothing, letting the note ring.
class LaissezVib : public Tie
{
    OBJECT_ALLOCATOR(engraving, LaissezVib)

public:
    explicit LaissezVib(Note* parent);
    LaissezVib(const LaissezVib& other);
    LaissezVib& operator=(const LaissezVib&) = delete;

    LaissezVib* clone() const override;
};
}
