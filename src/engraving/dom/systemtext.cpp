/*
 * Text placed on a segment and flagged as system text. It starts from the system text style's
 * placement and minimum distance, and reports SYSTEM as its default text style. The staff-text
 * base class decides which edits are allowed, except for one kind of key edit that is turned away
 * here.
 */
#include "systemtext.h"

#include "engraving/style/styledef.h"

#include "segment.h"
#include "textkeys_p.h"

using namespace tes::engraving;

namespace {
const ElementStyle kSystemTextStyle {
    { Sid::systemTextPlacement, Pid::PLACEMENT },
    { Sid::systemTextMinDistance, Pid::MIN_DISTANCE },
};
}

SystemText::SystemText(Segment* parent, TextStyleType tid, ElementType type)
    : StaffTextBase(type, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
    initElementStyle(&kSystemTextStyle);
    resetProperty(Pid::MUSIC_SYMBOL_SIZE);
}

SystemText::SystemText(const SystemText& other)
    : StaffTextBase(other)
{
}

SystemText* SystemText::clone() const
{
    return new SystemText(*this);
}

PropertyValue SystemText::propertyDefault(Pid id) const
{
    if (id == Pid::STYLE) {
        return TextStyleType::SYSTEM;
    }
    return StaffTextBase::propertyDefault(id);
}

bool SystemText::isEditAllowed(EditData& ed) const
{
    // Key edits for which textkeys::isAltArrowForMoving holds are refused before the base class is
    // asked.
    if (textkeys::isAltArrowForMoving(ed)) {
        return false;
    }
    return StaffTextBase::isEditAllowed(ed);
}
