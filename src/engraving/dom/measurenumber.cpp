#include "measurenumber.h"

using namespace tes::engraving;

MeasureNumber::MeasureNumber(Measure* parent, TextStyleType tid)
    : MeasureNumberBase(ElementType::MEASURE_NUMBER, parent, tid)
{
}

MeasureNumber::MeasureNumber(const MeasureNumber& other)
    : MeasureNumberBase(other)
{
}

MeasureNumber* MeasureNumber::clone() const
{
    return new MeasureNumber(*this);
}
