#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A small icon on a staff text that tells playback to switch sounds (presets and playing
//! technique) from that point.
class SoundFlag : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, SoundFlag)

public:
    explicit SoundFlag(EngravingItem* parent);
    SoundFlag(const SoundFlag& other);
    SoundFlag& operator=(const SoundFlag&) = delete;

    SoundFlag* clone() const override;
};
}
