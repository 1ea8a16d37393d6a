#include "timetickanchor.h"

using namespace tes::engraving;

TimeTickAnchor::TimeTickAnchor(Segment* parent)
    : EngravingItem(ElementType::TIME_TICK_ANCHOR, reinterpret_cast<EngravingObject*>(parent))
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
