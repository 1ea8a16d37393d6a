#include "harmonicmark.h"

using namespace tes::engraving;

HarmonicMark::HarmonicMark(EngravingItem* parent)
    : ChordTextLineBase(ElementType::HARMONIC_MARK, parent)
{
}

HarmonicMark::HarmonicMark(const HarmonicMark& other)
    : ChordTextLineBase(other)
{
}

HarmonicMark* HarmonicMark::clone() const
{
    return new HarmonicMark(*this);
}
