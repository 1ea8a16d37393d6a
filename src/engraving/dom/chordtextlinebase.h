#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! The base of guitar-technique lines tied to chords (let ring, palm mute and the like) drawn as a
//! text and a dashed line.
class ChordTextLineBase : public TextLineBase
{
public:
    ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    ChordTextLineBase(const ChordTextLineBase& other);
    ChordTextLineBase& operator=(const ChordTextLineBase&) = delete;
};
}
