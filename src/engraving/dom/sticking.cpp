/*
 * Sticking text attached to a segment, styled from the sticking placement and minimum-distance
 * settings, whose edits are checked against the note-text key filter before the base text rules
 * apply.
 */
#include "sticking.h"

#include "engraving/style/styledef.h"

#include "segment.h"
#include "textkeys_p.h"

using namespace tes::engraving;

namespace {
const ElementStyle kStickingStyle {
    { Sid::stickingPlacement, Pid::PLACEMENT },
    { Sid::stickingMinDistance, Pid::MIN_DISTANCE },
};
}

Sticking::Sticking(Segment* parent)
    : TextBase(ElementType::STICKING, parent, TextStyleType::STICKING, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&kStickingStyle);
}

Sticking::Sticking(const Sticking& other)
    : TextBase(other)
{
}

Sticking* Sticking::clone() const
{
    return new Sticking(*this);
}

PropertyValue Sticking::propertyDefault(Pid id) const
{
    // Reports the sticking text style as the STYLE default; every other property falls through to
    // the base.
    if (id == Pid::STYLE) {
        return TextStyleType::STICKING;
    }
    return TextBase::propertyDefault(id);
}

bool Sticking::isEditAllowed(EditData& ed) const
{
    // A key that textkeys::refusedByNoteText refuses at the cursor ends the check with false,
    // before the base rules are asked.
    if (textkeys::refusedByNoteText(ed, *cursor())) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}
