#pragma once

#include "symbol.h"

namespace tes::engraving {
class Note;

//! The head of a note drawn as a symbol on its own, such as an X or a diamond: a palette
//! item that carries one head to be dropped on notes.
class NoteHead : public Symbol
{
    OBJECT_ALLOCATOR(engraving, NoteHead)

public:
    explicit NoteHead(Note* parent);
    NoteHead(const NoteHead& other);
    NoteHead& operator=(const NoteHead&) = delete;

    NoteHead* clone() const override;

    //! The head group a palette symbol stands for; -1 for a symbol that is no head.
    static NoteHeadGroup headGroupForSymbol(SymId sym);
    //! The head group this item's symbol stands for; -1 for a symbol that is no head.
    NoteHeadGroup headGroup() const { return headGroupForSymbol(sym()); }
};
}
