#pragma once

#include "engravingitem.h"

namespace tes::engraving {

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
