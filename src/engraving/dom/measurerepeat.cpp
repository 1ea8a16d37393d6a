#include "measurerepeat.h"

using namespace tes::engraving;

MeasureRepeat::MeasureRepeat(Segment* parent)
    : Rest(ElementType::MEASURE_REPEAT, parent)
{
}

MeasureRepeat::MeasureRepeat(const MeasureRepeat& other)
    : Rest(other), m_numMeasures(other.m_numMeasures)
{
}

MeasureRepeat* MeasureRepeat::clone() const
{
    return new MeasureRepeat(*this);
}
