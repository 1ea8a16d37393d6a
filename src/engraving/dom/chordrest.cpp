#include "chordrest.h"
#include "segment.h"

using namespace tes::engraving;

ChordRest::ChordRest(const ElementType& type, Segment* parent)
    : DurationElement(type, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

ChordRest::ChordRest(const ChordRest& other)
    : DurationElement(other), m_durationType(other.m_durationType)
{
}
