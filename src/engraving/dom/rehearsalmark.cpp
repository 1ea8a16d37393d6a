/*
 * Gives rehearsal marks their styling and editing rules. Construction marks the mark as a system
 * item and applies the base placement and minimum-distance styles. Each change of type, and each
 * style change, then re-applies the frame, font size and alignment from the list for the current
 * type: the mark's own style ids for Main, the tempo-text ids otherwise. Only properties that
 * still follow the style take these values, so anything the user set by hand stays as it is.
 */
#include "rehearsalmark.h"

#include "engraving/style/styledef.h"

#include "segment.h"
#include "textkeys_p.h"

using namespace tes::engraving;

namespace {
// Base styles that every mark gets, whatever its type.
const ElementStyle kRehearsalMarkStyle {
    { Sid::rehearsalMarkPlacement, Pid::PLACEMENT },
    { Sid::rehearsalMarkMinDistance, Pid::MIN_DISTANCE },
};

const ElementStyle kRehearsalMarkMainTypeStyle {
    { Sid::rehearsalMarkFrameType, Pid::FRAME_TYPE },
    { Sid::rehearsalMarkFontSize, Pid::FONT_SIZE },
    { Sid::rehearsalMarkAlign, Pid::ALIGN },
};

// An Additional mark borrows the tempo-text style ids for its frame, size and alignment.
const ElementStyle kRehearsalMarkAdditionalTypeStyle {
    { Sid::tempoFrameType, Pid::FRAME_TYPE },
    { Sid::tempoFontSize, Pid::FONT_SIZE },
    { Sid::tempoAlign, Pid::ALIGN },
};
}

RehearsalMark::RehearsalMark(Segment* parent)
    : TextBase(ElementType::REHEARSAL_MARK, parent, TextStyleType::REHEARSAL_MARK, ElementFlag::ON_STAFF)
{
    setSystemFlag(true);
    initElementStyle(&kRehearsalMarkStyle);
}

// Copies the type along with the base text; no style list is applied here.
RehearsalMark::RehearsalMark(const RehearsalMark& other)
    : TextBase(other), m_type(other.m_type)
{
}

RehearsalMark* RehearsalMark::clone() const
{
    return new RehearsalMark(*this);
}

void RehearsalMark::setType(Type type)
{
    // With the same type the style list would be the same, so there is nothing to re-apply.
    if (type == m_type) {
        return;
    }
    m_type = type;
    applyTypeStyle();
}

void RehearsalMark::applyTypeStyle()
{
    // For example, an Additional mark takes its font size from tempoFontSize and not from
    // rehearsalMarkFontSize.
    const ElementStyle& list = m_type == Type::Main ? kRehearsalMarkMainTypeStyle : kRehearsalMarkAdditionalTypeStyle;
    for (const StyledProperty& sp : list) {
        // A property whose flag is no longer STYLED has been set by the user and keeps its value.
        if (propertyFlags(sp.pid) == PropertyFlags::STYLED) {
            TextBase::setProperty(sp.pid, styleValue(sp.pid, sp.sid));
        }
    }
}

PropertyValue RehearsalMark::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLACEMENT:
        return styleValue(Pid::PLACEMENT, Sid::rehearsalMarkPlacement);
    case Pid::STYLE:
        return TextStyleType::REHEARSAL_MARK;
    default:
        return TextBase::propertyDefault(id);
    }
}

void RehearsalMark::styleChanged()
{
    // Runs after the base update, so the type's frame, size and alignment are the last values set.
    TextBase::styleChanged();
    applyTypeStyle();
}

orva::RectF RehearsalMark::drag(EditData& ed)
{
    // A mark moves as a whole; the text's own drag would move the cursor.
    return EngravingItem::drag(ed);
}

bool RehearsalMark::isEditAllowed(EditData& ed) const
{
    // Declines these keys as a text edit, so they act on the mark as a whole.
    if (textkeys::isAltArrowForMoving(ed)) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}
