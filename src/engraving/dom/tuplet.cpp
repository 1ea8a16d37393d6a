#include "tuplet.h"

using namespace tes::engraving;

Tuplet::Tuplet(Measure* parent)
    : DurationElement(ElementType::TUPLET, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE | ElementFlag::SELECTED)
{
}

Tuplet::Tuplet(const Tuplet& other)
    : DurationElement(other)
{
}

Tuplet* Tuplet::clone() const
{
    return new Tuplet(*this);
}
