#include "mmrestrange.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
const ElementStyle MMREST_RANGE_STYLE {
    { Sid::mmRestRangeBracketType, Pid::MMREST_RANGE_BRACKET_TYPE },
    { Sid::mmRestRangeVPlacement, Pid::PLACEMENT },
    { Sid::mmRestRangeHPlacement, Pid::HPLACEMENT },
    { Sid::mmRestRangeMinDistance, Pid::MIN_DISTANCE },
    { Sid::mmRestRangeTextStyle, Pid::STYLE },
};
}

MMRestRange::MMRestRange(Measure* parent)
    : MeasureNumberBase(ElementType::MMREST_RANGE, parent, TextStyleType::MMREST_RANGE)
{
    initElementStyle(&MMREST_RANGE_STYLE);
}

MMRestRange::MMRestRange(const MMRestRange& other)
    : MeasureNumberBase(other)
{
    // The copy takes the binding and the user's overrides as they are; binding anew
    // would reset what the user set.
}

MMRestRange* MMRestRange::clone() const
{
    return new MMRestRange(*this);
}
