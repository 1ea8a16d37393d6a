#include "measurenumberbase.h"

using namespace tes::engraving;

MeasureNumberBase::MeasureNumberBase(const ElementType& type, Measure* parent, TextStyleType tid)
    : TextBase(type, reinterpret_cast<EngravingItem*>(parent), tid)
{
}

MeasureNumberBase::MeasureNumberBase(const MeasureNumberBase& other)
    : TextBase(other)
{
}
