#include "ambitus.h"
#include "segment.h"

using namespace tes::engraving;

Ambitus::Ambitus(Segment* parent)
    : EngravingItem(ElementType::AMBITUS, parent, ElementFlag::ON_STAFF)
{
}

Ambitus::Ambitus(const Ambitus& other)
    : EngravingItem(other)
{
}

Ambitus* Ambitus::clone() const
{
    return new Ambitus(*this);
}
