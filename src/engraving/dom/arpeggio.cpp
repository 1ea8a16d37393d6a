#include "arpeggio.h"
#include "chord.h"

using namespace tes::engraving;

Arpeggio::Arpeggio(Chord* parent, ElementType type)
    : EngravingItem(type, parent, ElementFlag::MOVABLE)
{
}

Arpeggio::Arpeggio(const Arpeggio& other)
    : EngravingItem(other)
{
}

Arpeggio* Arpeggio::clone() const
{
    return new Arpeggio(*this);
}
