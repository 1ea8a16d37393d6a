#include "rest.h"

using namespace tes::engraving;

Rest::Rest(Segment* parent)
    : ChordRest(ElementType::REST, parent)
{
}

Rest::Rest(const ElementType& type, Segment* parent)
    : ChordRest(type, parent)
{
}

Rest::Rest(const Rest& other, bool link)
    : ChordRest(other), m_gap(other.m_gap)
{
    (void)link;
}

Rest* Rest::clone() const
{
    return new Rest(*this);
}
