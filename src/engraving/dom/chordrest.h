#pragma once

#include "durationelement.h"

namespace tes::engraving {
class Segment;

//! What a voice holds at one moment: a chord or a rest, with its duration, beaming and lyrics.
class ChordRest : public DurationElement
{
public:
    ChordRest(const ElementType& type, Segment* parent);
    ChordRest(const ChordRest& other);
    ChordRest& operator=(const ChordRest&) = delete;
};
}
