#pragma once

#include "textbase.h"

namespace tes::engraving {
class ChordRest;

//! One syllable of sung text under a note.
class Lyrics : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Lyrics)

public:
    explicit Lyrics(ChordRest* parent);
    Lyrics(const Lyrics& other);
    Lyrics& operator=(const Lyrics&) = delete;

    Lyrics* clone() const override;
};
}
