#include "stem.h"

using namespace tes::engraving;

Stem::Stem(Chord* parent)
    : EngravingItem(ElementType::STEM, reinterpret_cast<EngravingObject*>(parent))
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
