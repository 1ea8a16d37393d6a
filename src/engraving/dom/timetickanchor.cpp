#include "timetickanchor.h"
#include "segment.h"

using namespace tes::engraving;

TimeTickAnchor::TimeTickAnchor(Segment* parent)
    : EngravingItem(ElementType::TIME_TICK_ANCHOR, parent)
{
}

TimeTickAnchor::TimeTickAnchor(const TimeTickAnchor& other)
    : EngravingItem(other)
{
}

TimeTickAnchor* TimeTickAnchor::clone() const
{
    return new TimeTickAnchor(*this);
}
