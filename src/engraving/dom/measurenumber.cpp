/*
 * Defines the measure number as a styled text item: its constructor binds placement, minimum
 * distance and text style to style values, and its below-system query answers from the style's
 * placement mode before deferring to the base class.
 */
#include "measurenumber.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
const ElementStyle kMeasureNumberStyle {
    { Sid::measureNumberVPlacement, Pid::PLACEMENT },
    { Sid::measureNumberMinDistance, Pid::MIN_DISTANCE },
    { Sid::measureNumberTextStyle, Pid::STYLE },
};
}

MeasureNumber::MeasureNumber(Measure* parent, TextStyleType tid)
    : MeasureNumberBase(ElementType::MEASURE_NUMBER, parent, tid)
{
    initElementStyle(&kMeasureNumberStyle);
}

MeasureNumber::MeasureNumber(const MeasureNumber& other)
    : MeasureNumberBase(other)
{
}

MeasureNumber* MeasureNumber::clone() const
{
    return new MeasureNumber(*this);
}

bool MeasureNumber::isSystemObjectBelowBottomStaff() const
{
    // Any placement mode other than below the system falls through to the base class answer.
    if (textStyleOf(this).value(Sid::measureNumberPlacementMode).value<MeasureNumberPlacement>()
        == MeasureNumberPlacement::BELOW_SYSTEM) {
        return true;
    }
    return MeasureNumberBase::isSystemObjectBelowBottomStaff();
}
