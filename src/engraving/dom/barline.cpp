#include "barline.h"

using namespace tes::engraving;

BarLine::BarLine(Segment* parent)
    : EngravingItem(ElementType::BAR_LINE, reinterpret_cast<EngravingObject*>(parent))
{
}

BarLine::BarLine(const BarLine& other)
    : EngravingItem(other)
{
}

BarLine* BarLine::clone() const
{
    return new BarLine(*this);
}
