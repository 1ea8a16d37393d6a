#include "soundflag.h"

using namespace tes::engraving;

SoundFlag::SoundFlag(EngravingItem* parent)
    : EngravingItem(ElementType::SOUND_FLAG, parent)
{
}

SoundFlag::SoundFlag(const SoundFlag& other)
    : EngravingItem(other)
{
}

SoundFlag* SoundFlag::clone() const
{
    return new SoundFlag(*this);
}
