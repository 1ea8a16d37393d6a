/*
 * Tessiva engraving library.
 */
#include "textline.h"

#include "engraving/editing/changeproperty.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

namespace {
// Style keys for a text line on one staff. Each entry pairs a style value with the property it
// supplies, and the begin, continue and end texts share one key per attribute.
const ElementStyle kTextLineStyle {
    { Sid::textLineFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::textLineFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::textLineFontFace, Pid::END_FONT_FACE },
    { Sid::textLineFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::textLineFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::textLineFontSize, Pid::END_FONT_SIZE },
    { Sid::textLineFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::textLineFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::textLineFontStyle, Pid::END_FONT_STYLE },
    { Sid::textLineTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::textLineTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::textLineTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::textLinePosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::textLinePosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::textLinePosition, Pid::END_TEXT_POSITION },
    { Sid::textLineHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::textLineHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::textLineLineWidth, Pid::LINE_WIDTH },
    { Sid::textLineDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::textLineDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::textLinePlacement, Pid::PLACEMENT },
    { Sid::textLineLineStyle, Pid::LINE_STYLE },
    { Sid::textLinePosAbove, Pid::OFFSET },
    { Sid::textLineFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::textLineEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::textLineEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::textLineBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::textLineBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::textLineEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::textLineEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::textLineBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::textLineBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
    { Sid::textLineMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::textLineMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::textLineMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// The table for a system text line. Unlike the staff table, it has no keys for the text position,
// the staff-space dependence of the font size or the arrow sizes, so those properties keep their
// own values.
const ElementStyle kSystemTextLineStyle {
    { Sid::systemTextLineFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::systemTextLineFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::systemTextLineFontFace, Pid::END_FONT_FACE },
    { Sid::systemTextLineFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::systemTextLineFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::systemTextLineFontSize, Pid::END_FONT_SIZE },
    { Sid::systemTextLineFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::systemTextLineFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::systemTextLineFontStyle, Pid::END_FONT_STYLE },
    { Sid::systemTextLineTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::systemTextLineTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::systemTextLineTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::systemTextLineHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::systemTextLineHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::systemTextLineLineWidth, Pid::LINE_WIDTH },
    { Sid::systemTextLineDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::systemTextLineDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::systemTextLinePlacement, Pid::PLACEMENT },
    { Sid::systemTextLineLineStyle, Pid::LINE_STYLE },
    { Sid::systemTextLinePosAbove, Pid::OFFSET },
    { Sid::systemTextLineMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::systemTextLineMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::systemTextLineMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// A segment takes only its offset and minimum distance from the style.
const ElementStyle kTextLineSegmentStyle {
    { Sid::textLinePosAbove, Pid::OFFSET },
    { Sid::textLineMinDistance, Pid::MIN_DISTANCE },
};

const ElementStyle kSystemTextLineSegmentStyle {
    { Sid::systemTextLinePosAbove, Pid::OFFSET },
    { Sid::systemTextLineMinDistance, Pid::MIN_DISTANCE },
};

// Picks one of four offset keys by system flag and placement; for example, a staff line below its
// staff gives textLinePosBelow.
Sid textLinePosKey(bool system, bool above)
{
    if (system) {
        return above ? Sid::systemTextLinePosAbove : Sid::systemTextLinePosBelow;
    }
    return above ? Sid::textLinePosAbove : Sid::textLinePosBelow;
}
}

// ---------------------------------------------------------------------------------------------
// TextLineSegment
// ---------------------------------------------------------------------------------------------

TextLineSegment::TextLineSegment(Spanner* sp, System* parent, bool system)
    : TextLineBaseSegment(ElementType::TEXTLINE_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // The system flag is set before initStyle, because initStyle chooses the style table by it.
    setSystemFlag(system);
    initStyle();
    setTextStyleOfTexts(system ? TextStyleType::SYSTEM_TEXTLINE : TextStyleType::TEXTLINE);
}

TextLineSegment::TextLineSegment(const TextLineSegment& other)
    : TextLineBaseSegment(other)
{
}

TextLineSegment* TextLineSegment::clone() const
{
    return new TextLineSegment(*this);
}

TextLine* TextLineSegment::textLine() const
{
    return static_cast<TextLine*>(spanner());
}

void TextLineSegment::initStyle()
{
    initElementStyle(systemFlag() ? &kSystemTextLineSegmentStyle : &kTextLineSegmentStyle);
}

// The system flag is read and written on the spanner, so a segment reports the flag of its line.
EngravingObject* TextLineSegment::propertyDelegate(Pid id)
{
    if (id == Pid::SYSTEM_FLAG) {
        return spanner();
    }
    return TextLineBaseSegment::propertyDelegate(id);
}

Sid TextLineSegment::getPropertyStyle(Pid id) const
{
    // A segment's offset follows its line: a line anchored to a note has no style offset, and
    // other lines use the key for their flag and current placement. Without a line, the base class
    // decides.
    if (id == Pid::OFFSET && textLine()) {
        if (textLine()->anchor() == Spanner::Anchor::NOTE) {
            return Sid::NOSTYLE;
        }
        return textLinePosKey(textLine()->systemFlag(), textLine()->placeAbove());
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

// ---------------------------------------------------------------------------------------------
// TextLine
// ---------------------------------------------------------------------------------------------

TextLine::TextLine(EngravingItem* parent, bool system)
    : TextLineBase(ElementType::TEXTLINE, parent)
{
    // Set first so that initStyle picks the system or the staff table.
    setSystemFlag(system);
    initStyle();
    // A new line starts with empty texts and zero offsets at all three ends, no hooks, and fixed
    // hook and arrow sizes in staff spaces.
    setBeginText(orva::String());
    setContinueText(orva::String());
    setEndText(orva::String());
    setProperty(Pid::BEGIN_TEXT_OFFSET, orva::PointF());
    setProperty(Pid::CONTINUE_TEXT_OFFSET, orva::PointF());
    setProperty(Pid::END_TEXT_OFFSET, orva::PointF());
    setLineVisible(true);
    setBeginHookType(HookType::NONE);
    setEndHookType(HookType::NONE);
    setGapBetweenTextAndLine(Spatium(0.5));
    setBeginHookHeight(Spatium(1.5));
    setEndHookHeight(Spatium(1.5));
    setProperty(Pid::BEGIN_LINE_ARROW_HEIGHT, Spatium(1.0));
    setProperty(Pid::BEGIN_LINE_ARROW_WIDTH, Spatium(0.5));
    setProperty(Pid::END_LINE_ARROW_HEIGHT, Spatium(1.0));
    setProperty(Pid::END_LINE_ARROW_WIDTH, Spatium(0.5));
    setProperty(Pid::BEGIN_FILLED_ARROW_HEIGHT, Spatium(1.0));
    setProperty(Pid::BEGIN_FILLED_ARROW_WIDTH, Spatium(0.85));
    setProperty(Pid::END_FILLED_ARROW_HEIGHT, Spatium(1.0));
    setProperty(Pid::END_FILLED_ARROW_WIDTH, Spatium(0.85));
    // Resetting the place properties applies propertyDefault, which gives left for all three ends.
    resetProperty(Pid::BEGIN_TEXT_PLACE);
    resetProperty(Pid::CONTINUE_TEXT_PLACE);
    resetProperty(Pid::END_TEXT_PLACE);
}

TextLine::TextLine(const TextLine& other)
    : TextLineBase(other)
{
}

TextLine* TextLine::clone() const
{
    return new TextLine(*this);
}

void TextLine::initStyle()
{
    initElementStyle(systemFlag() ? &kSystemTextLineStyle : &kTextLineStyle);
}

Sid TextLine::getTextLinePos(bool above) const
{
    return textLinePosKey(systemFlag(), above);
}

LineSegment* TextLine::createLineSegment(System* parent)
{
    // The segment gets the line's system flag and track; a segment of a line anchored to a note is
    // not placed on a staff.
    TextLineSegment* seg = new TextLineSegment(this, parent, systemFlag());
    seg->setTrack(track());
    if (anchor() == Anchor::NOTE) {
        seg->setFlag(ElementFlag::ON_STAFF, false);
    }
    seg->initStyle();
    return seg;
}

PropertyValue TextLine::getProperty(Pid id) const
{
    // A text line does not play: PLAY reads as an empty value and writes to it are ignored.
    if (id == Pid::PLAY) {
        return PropertyValue();
    }
    return TextLineBase::getProperty(id);
}

bool TextLine::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    // Placement is accepted as no value (above), as an int (0 is above, anything else below) or as
    // a placement value.
    case Pid::PLACEMENT:
        if (!v.isValid()) {
            setFlag(ElementFlag::PLACE_ABOVE, true);
        } else if (v.type() == P_TYPE::INT) {
            setFlag(ElementFlag::PLACE_ABOVE, v.toInt() == 0);
        } else {
            setFlag(ElementFlag::PLACE_ABOVE, v.value<PlacementV>() == PlacementV::ABOVE);
        }
        break;
    case Pid::PLAY:
        break;
    default:
        return TextLineBase::setProperty(id, v);
    }
    // Both handled cases, including the ignored PLAY, request a layout and report success.
    triggerLayout();
    return true;
}

PropertyValue TextLine::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LINE_VISIBLE: return true;
    // The text style follows the system flag, matching the style table that initStyle installs.
    case Pid::STYLE: return systemFlag() ? TextStyleType::SYSTEM_TEXTLINE : TextStyleType::TEXTLINE;
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::LEFT;
    case Pid::BEGIN_HOOK_TYPE:
    case Pid::END_HOOK_TYPE:
        return HookType::NONE;
    case Pid::BEGIN_TEXT_OFFSET:
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    default:
        return TextLineBase::propertyDefault(id);
    }
}

Sid TextLine::getPropertyStyle(Pid id) const
{
    // Same rule as the segment: note-anchored lines have no style offset, and others use the key
    // for their flag and placement.
    if (id == Pid::OFFSET) {
        if (anchor() == Anchor::NOTE) {
            return Sid::NOSTYLE;
        }
        return textLinePosKey(systemFlag(), placeAbove());
    }
    return TextLineBase::getPropertyStyle(id);
}

void TextLine::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // A change of system flag goes on the undo stack for the line and for each of its segments,
    // with no style flag, so the line and its segments switch together. Other properties, or a
    // line without a score, go to the base class.
    if (id == Pid::SYSTEM_FLAG && score()) {
        score()->undo(new ChangeTextLineProperty(this, id, v, PropertyFlags::NOSTYLE));
        for (SpannerSegment* seg : spannerSegments()) {
            score()->undo(new ChangeTextLineProperty(seg, id, v, PropertyFlags::NOSTYLE));
            triggerLayout();
        }
        return;
    }
    TextLineBase::undoChangeProperty(id, v, ps);
}
