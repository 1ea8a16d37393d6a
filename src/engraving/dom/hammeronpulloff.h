#pragma once

#include "slur.h"

namespace tes::engraving {

//! A hammer-on or pull-off: a slur between notes on one string marked "H" or "P", the later note
//! sounded without picking.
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
