#include "chordbracket.h"

using namespace tes::engraving;

ChordBracket::ChordBracket(Chord* parent)
    : Arpeggio(parent, ElementType::CHORD_BRACKET)
{
}

ChordBracket::ChordBracket(const ChordBracket& other)
    : Arpeggio(other)
{
}

ChordBracket* ChordBracket::clone() const
{
    return new ChordBracket(*this);
}
