#include "clef.h"

using namespace tes::engraving;

Clef::Clef(Segment* parent)
    : EngravingItem(ElementType::CLEF, reinterpret_cast<EngravingObject*>(parent), ElementFlag::ON_STAFF)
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
