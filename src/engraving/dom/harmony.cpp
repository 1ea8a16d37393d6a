#include "harmony.h"
#include "segment.h"

using namespace tes::engraving;

Harmony::Harmony(Segment* parent)
    : TextBase(ElementType::HARMONY, parent, TextStyleType::HARMONY_A, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Harmony::Harmony(const Harmony& other)
    : TextBase(other)
{
}

Harmony* Harmony::clone() const
{
    return new Harmony(*this);
}
