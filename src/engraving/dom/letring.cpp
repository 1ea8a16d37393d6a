#include "letring.h"

using namespace tes::engraving;

LetRing::LetRing(EngravingItem* parent)
    : ChordTextLineBase(ElementType::LET_RING, parent)
{
}

LetRing::LetRing(const LetRing& other)
    : ChordTextLineBase(other)
{
}

LetRing* LetRing::clone() const
{
    return new LetRing(*this);
}
