#include "sticking.h"

using namespace tes::engraving;

Sticking::Sticking(Segment* parent)
    : TextBase(ElementType::STICKING, reinterpret_cast<EngravingItem*>(parent), TextStyleType::STICKING, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Sticking::Sticking(const Sticking& other)
    : TextBase(other)
{
}

Sticking* Sticking::clone() const
{
    return new Sticking(*this);
}
