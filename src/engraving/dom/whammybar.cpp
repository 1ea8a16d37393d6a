/*
 * Whammy bar lines and their per-system segments. kWhammyBarStyle ties the line's fonts, text
 * alignment and position, hooks, dashes, width and begin text to style values, and
 * kWhammyBarSegmentStyle gives each segment a minimum distance. The constructor applies the style
 * and then resets texts, text places, line visibility and placement, so each takes the value
 * propertyDefault or the style provides. createLineSegment makes segments that carry the line's
 * track and the segment style, and getPropertyStyle ties placement to an ottava style value.
 */
#include "whammybar.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

namespace {
// The begin text is styled here, and propertyDefault reads the same style value for both begin and
// continue text.
const ElementStyle kWhammyBarStyle {
    { Sid::whammyBarFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::whammyBarFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::whammyBarFontFace, Pid::END_FONT_FACE },
    { Sid::whammyBarFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::whammyBarFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::whammyBarFontSize, Pid::END_FONT_SIZE },
    { Sid::whammyBarFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::whammyBarFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::whammyBarFontStyle, Pid::END_FONT_STYLE },
    { Sid::whammyBarTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::whammyBarTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::whammyBarTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::whammyBarPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::whammyBarPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::whammyBarPosition, Pid::END_TEXT_POSITION },
    { Sid::whammyBarHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::whammyBarHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::whammyBarLineStyle, Pid::LINE_STYLE },
    { Sid::whammyBarDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::whammyBarDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::whammyBarFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::whammyBarEndHookType, Pid::END_HOOK_TYPE },
    { Sid::whammyBarLineWidth, Pid::LINE_WIDTH },
    { Sid::whammyBarText, Pid::BEGIN_TEXT },
    { Sid::whammyBarMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::whammyBarMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::whammyBarMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// Segment style links, applied by createLineSegment and handed out by segmentStyle.
const ElementStyle kWhammyBarSegmentStyle {
    { Sid::letRingMinDistance, Pid::MIN_DISTANCE },
};
}

WhammyBarSegment::WhammyBarSegment(WhammyBar* sp, System* parent)
    : TextLineBaseSegment(ElementType::WHAMMY_BAR_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // Segment texts take the whammy bar text style.
    setTextStyleOfTexts(TextStyleType::WHAMMY_BAR);
}

WhammyBarSegment::WhammyBarSegment(const WhammyBarSegment& other)
    : TextLineBaseSegment(other)
{
}

WhammyBarSegment* WhammyBarSegment::clone() const
{
    return new WhammyBarSegment(*this);
}

const ElementStyle& WhammyBar::segmentStyle()
{
    return kWhammyBarSegmentStyle;
}

WhammyBar::WhammyBar(EngravingItem* parent)
    : ChordTextLineBase(ElementType::WHAMMY_BAR, parent)
{
    // The style goes in first, so the resets below can read styled defaults.
    initElementStyle(&kWhammyBarStyle);
    // The placement too: it follows the style's 8va placement, which a save leaves out as the
    // default; a new bar placed otherwise would read back where the save did not put it.
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT, Pid::PLACEMENT }) {
        // Each reset takes the value from propertyDefault, or from the style for styled
        // properties.
        resetProperty(pid);
    }
}

WhammyBar::WhammyBar(const WhammyBar& other)
    : ChordTextLineBase(other)
{
}

WhammyBar* WhammyBar::clone() const
{
    return new WhammyBar(*this);
}

LineSegment* WhammyBar::createLineSegment(System* parent)
{
    WhammyBarSegment* seg = new WhammyBarSegment(this, parent);
    // A segment shares the line's track, so it sits on the same staff.
    seg->setTrack(track());
    seg->initElementStyle(&kWhammyBarSegmentStyle);
    return seg;
}

PropertyValue WhammyBar::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LINE_VISIBLE:
        return true;
    case Pid::STYLE:
        return PropertyValue::fromValue(TextStyleType::WHAMMY_BAR);
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
        // Begin and continue texts both default to the style's whammy bar text, and the end text
        // defaults to empty.
        return style().value(Sid::whammyBarText);
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        // All three text places default to automatic placement.
        return PropertyValue::fromValue(TextPlace::AUTO);
    case Pid::BEGIN_HOOK_TYPE:
        return PropertyValue::fromValue(HookType::NONE);
    case Pid::BEGIN_LINE_ARROW_HEIGHT:
    case Pid::BEGIN_LINE_ARROW_WIDTH:
    case Pid::BEGIN_FILLED_ARROW_HEIGHT:
    case Pid::BEGIN_FILLED_ARROW_WIDTH:
    case Pid::END_LINE_ARROW_HEIGHT:
    case Pid::END_LINE_ARROW_WIDTH:
    case Pid::END_FILLED_ARROW_HEIGHT:
    case Pid::END_FILLED_ARROW_WIDTH:
        return Spatium(0.0);
    case Pid::BEGIN_FONT_STYLE:
        // Only the begin font style is read here. The continue and end font styles fall through to
        // the base class.
        return style().value(Sid::whammyBarFontStyle);
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        // Continue and end texts default to no offset.
        return orva::PointF();
    default:
        return ChordTextLineBase::propertyDefault(id);
    }
}

Sid WhammyBar::getPropertyStyle(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        // Placement is linked to the ottava 8va placement style value, not to a whammy bar style
        // value.
        return Sid::ottava8VAPlacement;
    }
    return ChordTextLineBase::getPropertyStyle(id);
}
