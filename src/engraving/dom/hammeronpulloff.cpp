#include "hammeronpulloff.h"

using namespace tes::engraving;

HammerOnPullOff::HammerOnPullOff(EngravingItem* parent)
    : Slur(parent, ElementType::HAMMER_ON_PULL_OFF)
{
}

HammerOnPullOff::HammerOnPullOff(const HammerOnPullOff& other)
    : Slur(other)
{
}

HammerOnPullOff* HammerOnPullOff::clone() const
{
    return new HammerOnPullOff(*this);
}
