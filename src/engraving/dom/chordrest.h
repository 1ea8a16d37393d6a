#pragma once

#include "durationelement.h"

namespace tes::engraving {
class Segment;

class ChordRest : public DurationElement
{
public:
    ChordRest(const ElementType& type, Segment* parent);
    ChordRest(const ChordRest& other);
    ChordRest& operator=(const ChordRest&) = delete;
};
}
