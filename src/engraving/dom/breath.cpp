#include "breath.h"

using namespace tes::engraving;

Breath::Breath(Segment* parent)
    : EngravingItem(ElementType::BREATH, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE)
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
