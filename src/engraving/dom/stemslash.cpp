/*
 * Constructs a chord's stem slash and clones it by copy; all copying is done by the base item's
 * copy constructor.
 */
#include "stemslash.h"
#include "chord.h"

using namespace tes::engraving;

StemSlash::StemSlash(Chord* parent)
    : EngravingItem(ElementType::STEM_SLASH, parent)
{
}

StemSlash::StemSlash(const StemSlash& other)
    : EngravingItem(other)
{
}

StemSlash* StemSlash::clone() const
{
    return new StemSlash(*this);
}
