#include "barline.h"
#include "segment.h"

using namespace tes::engraving;

BarLine::BarLine(Segment* parent)
    : EngravingItem(ElementType::BAR_LINE, parent)
{
}

BarLine::BarLine(const BarLine& other)
    : EngravingItem(other), m_barLineType(other.m_barLineType), m_spanStaff(other.m_spanStaff)
{
}

BarLine* BarLine::clone() const
{
    return new BarLine(*this);
}
