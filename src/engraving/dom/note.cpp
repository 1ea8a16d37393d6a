#include "note.h"
#include "chord.h"

using namespace tes::engraving;

Note::Note(Chord* parent)
    : EngravingItem(ElementType::NOTE, parent, ElementFlag::MOVABLE)
{
}

Note::Note(const Note& other, bool link)
    : EngravingItem(other, link), m_mark(other.m_mark)
{
}

Note* Note::clone() const
{
    return new Note(*this);
}

Chord* Note::chord() const
{
    EngravingObject* p = parent();
    return (p && p->isChord()) ? static_cast<Chord*>(p) : nullptr;
}

bool Note::isGrace() const
{
    const Chord* c = chord();
    return c && c->isGrace();
}
