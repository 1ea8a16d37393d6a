#include "breath.h"
#include "segment.h"

using namespace tes::engraving;

Breath::Breath(Segment* parent)
    : EngravingItem(ElementType::BREATH, parent, ElementFlag::MOVABLE)
{
}

Breath::Breath(const Breath& other)
    : EngravingItem(other), m_pause(other.m_pause)
{
}

Breath* Breath::clone() const
{
    return new Breath(*this);
}
