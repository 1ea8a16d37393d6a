#include "stem.h"
#include "chord.h"

using namespace tes::engraving;

Stem::Stem(Chord* parent)
    : EngravingItem(ElementType::STEM, parent)
{
}

Stem::Stem(const Stem& other)
    : EngravingItem(other)
{
}

Stem* Stem::clone() const
{
    return new Stem(*this);
}
