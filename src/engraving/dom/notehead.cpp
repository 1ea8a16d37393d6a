#include "notehead.h"
#include "note.h"

using namespace tes::engraving;

NoteHead::NoteHead(Note* parent)
    : Symbol(ElementType::NOTEHEAD, parent)
{
}

NoteHead::NoteHead(const NoteHead& other)
    : Symbol(other)
{
}

NoteHead* NoteHead::clone() const
{
    return new NoteHead(*this);
}
