#include "chordrest.h"

using namespace tes::engraving;

ChordRest::ChordRest(const ElementType& type, Segment* parent)
    : DurationElement(type, reinterpret_cast<EngravingObject*>(parent), ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

ChordRest::ChordRest(const ChordRest& other)
    : DurationElement(other)
{
}
