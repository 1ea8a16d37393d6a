#include "timesig.h"
#include "segment.h"

using namespace tes::engraving;

TimeSig::TimeSig(Segment* parent)
    : EngravingItem(ElementType::TIMESIG, parent, ElementFlag::ON_STAFF)
{
}

TimeSig::TimeSig(const TimeSig& other)
    : EngravingItem(other), m_isCourtesy(other.m_isCourtesy), m_stretch(other.m_stretch)
{
}

TimeSig* TimeSig::clone() const
{
    return new TimeSig(*this);
}
