/*
 * Builds and copies the system icon for hidden empty staves. Its drawing comes from IndicatorIcon,
 * and the icon code is set in the header.
 */
#include "staffvisibilityindicator.h"

using namespace tes::engraving;

StaffVisibilityIndicator::StaffVisibilityIndicator(System* parent)
    : IndicatorIcon(ElementType::STAFF_VISIBILITY_INDICATOR, parent)
{
}

StaffVisibilityIndicator::StaffVisibilityIndicator(const StaffVisibilityIndicator& other)
    : IndicatorIcon(other)
{
}

StaffVisibilityIndicator* StaffVisibilityIndicator::clone() const
{
    return new StaffVisibilityIndicator(*this);
}
