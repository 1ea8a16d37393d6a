#include "marker.h"

using namespace tes::engraving;

Marker::Marker(EngravingItem* parent, TextStyleType tid)
    : TextBase(ElementType::MARKER, parent, tid, ElementFlag::MOVABLE | ElementFlag::SYSTEM)
{
}

Marker::Marker(const Marker& other)
    : TextBase(other), m_markerType(other.m_markerType), m_label(other.m_label)
{
}

Marker* Marker::clone() const
{
    return new Marker(*this);
}
