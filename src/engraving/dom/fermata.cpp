#include "fermata.h"

using namespace tes::engraving;

Fermata::Fermata(EngravingItem* parent)
    : EngravingItem(ElementType::FERMATA, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

Fermata::Fermata(const Fermata& other)
    : EngravingItem(other), m_play(other.m_play), m_timeStretch(other.m_timeStretch)
{
}

Fermata* Fermata::clone() const
{
    return new Fermata(*this);
}
