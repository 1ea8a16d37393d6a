#include "mmrestrange.h"

using namespace tes::engraving;

MMRestRange::MMRestRange(Measure* parent)
    : MeasureNumberBase(ElementType::MMREST_RANGE, parent, TextStyleType::MMREST_RANGE)
{
}

MMRestRange::MMRestRange(const MMRestRange& other)
    : MeasureNumberBase(other)
{
}

MMRestRange* MMRestRange::clone() const
{
    return new MMRestRange(*this);
}
