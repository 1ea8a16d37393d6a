#pragma once

#include "slur.h"

namespace tes::engraving {

class HammerOnPullOff : public Slur
{
    OBJECT_ALLOCATOR(engraving, HammerOnPullOff)

public:
    explicit HammerOnPullOff(EngravingItem* parent);
    HammerOnPullOff(const HammerOnPullOff& other);
    HammerOnPullOff& operator=(const HammerOnPullOff&) = delete;

    HammerOnPullOff* clone() const override;
};
}
