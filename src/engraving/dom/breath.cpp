#include "breath.h"
#include "segment.h"

using namespace tes::engraving;

Breath::Breath(Segment* parent)
    : EngravingItem(ElementType::BREATH, parent, ElementFlag::MOVABLE)
{
}

Breath::Breath(const Breath& other)
    : EngravingItem(other)
{
}

Breath* Breath::clone() const
{
    return new Breath(*this);
}
