#include "dynamic.h"
#include "segment.h"

using namespace tes::engraving;

Dynamic::Dynamic(Segment* parent)
    : TextBase(ElementType::DYNAMIC, parent, TextStyleType::DYNAMICS, ElementFlag::ON_STAFF)
{
}

Dynamic::Dynamic(const Dynamic& other)
    : TextBase(other)
{
}

Dynamic* Dynamic::clone() const
{
    return new Dynamic(*this);
}
