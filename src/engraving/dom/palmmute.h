#pragma once

#include "chordtextlinebase.h"

namespace tes::engraving {

//! A palm mute line ("P.M."): the notes under it are muted with the picking hand.
class PalmMute : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, PalmMute)

public:
    explicit PalmMute(EngravingItem* parent);
    PalmMute(const PalmMute& other);
    PalmMute& operator=(const PalmMute&) = delete;

    PalmMute* clone() const override;
};
}
