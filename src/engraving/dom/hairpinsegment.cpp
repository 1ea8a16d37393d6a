#include "hairpinsegment.h"
#include "hairpin.h"

using namespace tes::engraving;

HairpinSegment::HairpinSegment(Hairpin* sp, System* parent)
    : SpannerSegment(ElementType::HAIRPIN_SEGMENT, sp, parent)
{
}

HairpinSegment::HairpinSegment(const HairpinSegment& other)
    : SpannerSegment(other)
{
}

HairpinSegment* HairpinSegment::clone() const
{
    return new HairpinSegment(*this);
}
