#include "timesig.h"

using namespace tes::engraving;

TimeSig::TimeSig(Segment* parent)
    : EngravingItem(ElementType::TIMESIG, reinterpret_cast<EngravingObject*>(parent), ElementFlag::ON_STAFF)
{
}

TimeSig::TimeSig(const TimeSig& other)
    : EngravingItem(other)
{
}

TimeSig* TimeSig::clone() const
{
    return new TimeSig(*this);
}
