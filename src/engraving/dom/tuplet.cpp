#include "tuplet.h"
#include "measure.h"

using namespace tes::engraving;

Tuplet::Tuplet(Measure* parent)
    : DurationElement(ElementType::TUPLET, parent, ElementFlag::MOVABLE | ElementFlag::SELECTED)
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
