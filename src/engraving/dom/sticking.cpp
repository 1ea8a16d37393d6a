#include "sticking.h"
#include "segment.h"

using namespace tes::engraving;

Sticking::Sticking(Segment* parent)
    : TextBase(ElementType::STICKING, parent, TextStyleType::STICKING, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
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
