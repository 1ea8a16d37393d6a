#include "notehead.h"

using namespace tes::engraving;

NoteHead::NoteHead(Note* parent)
    : Symbol(ElementType::NOTEHEAD, reinterpret_cast<EngravingItem*>(parent))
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
