#include "hairpin.h"

using namespace tes::engraving;

Hairpin::Hairpin(EngravingItem* parent)
    : TextLineBase(ElementType::HAIRPIN, parent)
{
}

Hairpin::Hairpin(const Hairpin& other)
    : TextLineBase(other)
{
}

Hairpin* Hairpin::clone() const
{
    return new Hairpin(*this);
}
