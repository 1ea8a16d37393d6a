#include "lyrics.h"
#include "chordrest.h"

using namespace tes::engraving;

Lyrics::Lyrics(ChordRest* parent)
    : TextBase(ElementType::LYRICS, parent, TextStyleType::LYRICS_ODD)
{
}

Lyrics::Lyrics(const Lyrics& other)
    : TextBase(other)
{
}

Lyrics* Lyrics::clone() const
{
    return new Lyrics(*this);
}
