/*
 * Builds the "H"/"P" label that a hammer-on/pull-off segment places on the staff. The label is
 * generated and movable and sits above by default. It counts as user-modified when any text-style
 * property has moved off its default.
 */
#include "hammeronpullofftext.h"

#include "engraving/style/styledef.h"
#include "engraving/style/textstyle.h"

using namespace tes::engraving;

HammerOnPullOffText::HammerOnPullOffText(EngravingItem* parent)
    : TextBase(ElementType::HAMMER_ON_PULL_OFF_TEXT, parent, TextStyleType::HAMMER_ON_PULL_OFF,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::GENERATED)
{
    // This runs in this class's own constructor body, so the propertyDefault override below
    // applies and placement starts as ABOVE.
    resetProperty(Pid::PLACEMENT);
}

HammerOnPullOffText::HammerOnPullOffText(const HammerOnPullOffText& other)
    : TextBase(other)
{
}

HammerOnPullOffText* HammerOnPullOffText::clone() const
{
    return new HammerOnPullOffText(*this);
}

PropertyValue HammerOnPullOffText::propertyDefault(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        return PlacementV::ABOVE;
    }
    return TextBase::propertyDefault(id);
}

bool HammerOnPullOffText::isUserModified() const
{
    if (const TextStyle* ts = textStyle(textStyleType())) {
        for (const TextStyleProperty& p : *ts) {
            // Sid::NOSTYLE ends the style's list of entries, so no entry after it is compared.
            if (p.sid == Sid::NOSTYLE) {
                break;
            }
            if (getProperty(p.pid) != propertyDefault(p.pid)) {
                return true;
            }
        }
    }
    return TextBase::isUserModified();
}
