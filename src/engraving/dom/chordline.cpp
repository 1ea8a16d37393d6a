#include "chordline.h"
#include "chord.h"

using namespace tes::engraving;

ChordLine::ChordLine(Chord* parent)
    : EngravingItem(ElementType::CHORDLINE, parent)
{
}

ChordLine::ChordLine(const ChordLine& other)
    : EngravingItem(other)
{
}

ChordLine* ChordLine::clone() const
{
    return new ChordLine(*this);
}
