/*
 * Implements the measure-range text shown over a multimeasure rest. The style table ties its
 * bracket type, placement, minimum distance and text style to style settings. setXmlText then
 * wraps the range in the bracket that the current bracket-type property selects before storing it.
 */
#include "mmrestrange.h"

#include "engraving/style/styledef.h"

#include "measure.h"

using namespace tes::engraving;

namespace {
const ElementStyle kMmrestRangeStyle {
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
    initElementStyle(&kMmrestRangeStyle);
}

MMRestRange::MMRestRange(const MMRestRange& other)
    : MeasureNumberBase(other)
{
    // The bracket type is not copied: the copy takes its style links afresh, as the
    // measure layout regenerates the range text anyway.
    m_bracketType = 0;
    initElementStyle(&kMmrestRangeStyle);
}

MMRestRange* MMRestRange::clone() const
{
    return new MMRestRange(*this);
}

PropertyValue MMRestRange::getProperty(Pid id) const
{
    if (id == Pid::MMREST_RANGE_BRACKET_TYPE) {
        return m_bracketType;
    }
    return MeasureNumberBase::getProperty(id);
}

bool MMRestRange::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::MMREST_RANGE_BRACKET_TYPE) {
        m_bracketType = v.value<int>();
        mutldata()->layoutInvalid = true;
        triggerLayout();
        return true;
    }
    return MeasureNumberBase::setProperty(id, v);
}

void MMRestRange::setXmlText(const orva::String& s)
{
    // Example: "12-18" becomes "[12-18]" with type 0 and "(12-18)" with type 1, and stays as given
    // with type 2.
    switch (m_bracketType) {
    case 0:
        MeasureNumberBase::setXmlText(orva::String(u"[") + s + orva::String(u"]"));
        break;
    case 1:
        MeasureNumberBase::setXmlText(orva::String(u"(") + s + orva::String(u")"));
        break;
    default:
        MeasureNumberBase::setXmlText(s);
        break;
    }
}
