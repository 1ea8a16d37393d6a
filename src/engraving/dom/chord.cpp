#include "chord.h"
#include "note.h"

using namespace tes::engraving;

Chord::Chord(Segment* parent)
    : ChordRest(ElementType::CHORD, parent)
{
}

Chord::Chord(const Chord& other, bool link)
    : ChordRest(other)
{
    (void)link;
}

Chord* Chord::clone() const
{
    return new Chord(*this);
}

void Chord::add(EngravingItem* e)
{
    if (e->isNote()) {
        e->setParent(this);
        m_notes.push_back(static_cast<Note*>(e));
        return;
    }
    ChordRest::add(e);
}

void Chord::remove(EngravingItem* e)
{
    if (e->isNote()) {
        std::erase(m_notes, static_cast<Note*>(e));
        return;
    }
    ChordRest::remove(e);
}
