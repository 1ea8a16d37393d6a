#include "timesig.h"

#include "engraving/style/styledef.h"
#include "segment.h"

using namespace tes::engraving;

namespace {
const ElementStyle timesigStyle {
    { Sid::timeSigNormalScale, Pid::SCALE },
};
}

TimeSig::TimeSig(Segment* parent)
    : EngravingItem(ElementType::TIMESIG, parent, ElementFlag::ON_STAFF)
{
    initElementStyle(&timesigStyle);
}

TimeSig::TimeSig(const TimeSig& other)
    : EngravingItem(other), m_isCourtesy(other.m_isCourtesy), m_sig(other.m_sig), m_stretch(other.m_stretch),
    m_timeSigType(other.m_timeSigType), m_groups(other.m_groups)
{
}

TimeSig* TimeSig::clone() const
{
    return new TimeSig(*this);
}

void TimeSig::setSig(const Fraction& f, TimeSigType type)
{
    m_sig = f;
    m_timeSigType = type;
}
