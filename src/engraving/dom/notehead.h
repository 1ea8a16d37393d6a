#pragma once

#include "symbol.h"

namespace tes::engraving {
class Note;

//! The head of a note drawn as a symbol on its own, such as an X or a diamond.
class NoteHead : public Symbol
{
    OBJECT_ALLOCATOR(engraving, NoteHead)

public:
    explicit NoteHead(Note* parent);
    NoteHead(const NoteHead& other);
    NoteHead& operator=(const NoteHead&) = delete;

    NoteHead* clone() const override;
};
}
