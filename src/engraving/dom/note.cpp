#include "note.h"
#include "chord.h"

using namespace tes::engraving;

Note::Note(Chord* parent)
    : EngravingItem(ElementType::NOTE, parent, ElementFlag::MOVABLE)
{
}

Note::Note(const Note& other, bool link)
    : EngravingItem(other, link), m_mark(other.m_mark), m_pitch(other.m_pitch), m_string(other.m_string),
    m_fret(other.m_fret), m_fretConflict(other.m_fretConflict), m_displayFret(other.m_displayFret)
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

// Pitch and tablature position
PropertyValue Note::getProperty(Pid id) const
{
    switch (id) {
    case Pid::PITCH:
        return m_pitch;
    case Pid::FRET:
        return m_fret;
    case Pid::STRING:
        return m_string;
    default:
        return EngravingItem::getProperty(id);
    }
}

bool Note::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::PITCH:
        m_pitch = v.toInt();
        break;
    case Pid::FRET:
        m_fret = v.toInt();
        break;
    case Pid::STRING:
        m_string = v.toInt();
        break;
    default:
        return EngravingItem::setProperty(id, v);
    }
    triggerLayout();
    return true;
}
