#include "palmmute.h"

using namespace tes::engraving;

PalmMute::PalmMute(EngravingItem* parent)
    : ChordTextLineBase(ElementType::PALM_MUTE, parent)
{
}

PalmMute::PalmMute(const PalmMute& other)
    : ChordTextLineBase(other)
{
}

PalmMute* PalmMute::clone() const
{
    return new PalmMute(*this);
}
