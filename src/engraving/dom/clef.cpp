#include "clef.h"
#include "segment.h"

using namespace tes::engraving;

Clef::Clef(Segment* parent)
    : EngravingItem(ElementType::CLEF, parent, ElementFlag::ON_STAFF)
{
}

Clef::Clef(const Clef& other)
    : EngravingItem(other)
{
}

Clef* Clef::clone() const
{
    return new Clef(*this);
}
