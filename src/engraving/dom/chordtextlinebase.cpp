/*
 * Supplies what the chord-anchored technique lines share: two fixed style tables, an end-element
 * lookup and a table of property defaults. Each style table maps a style setting (Sid) to the line
 * property (Pid) it feeds. The let-ring table binds one font face, size, style, alignment and
 * position to the begin, continue and end texts alike, so changing one style value changes all
 * three texts. Subclasses call techniqueLineDefault with their own text style, begin text and font
 * style setting, and it falls back on TextLineBase for any other property.
 */
#include "chordtextlinebase.h"

#include "engraving/style/style.h"

#include "chordrest.h"
#include "score.h"

using namespace tes::engraving;

namespace {
// Placement is read from the 8va placement setting rather than a let-ring one, and the
// musical-symbol scale of all three texts comes from Sid::dummyMusicalSymbolsScale.
const ElementStyle kCtlbLetRingOttavaPlacedStyle {
    { Sid::letRingFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::letRingFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::letRingFontFace, Pid::END_FONT_FACE },
    { Sid::letRingFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::letRingFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::letRingFontSize, Pid::END_FONT_SIZE },
    { Sid::letRingFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::letRingFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::letRingFontStyle, Pid::END_FONT_STYLE },
    { Sid::letRingTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::letRingTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::letRingTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::letRingPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::letRingPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::letRingPosition, Pid::END_TEXT_POSITION },
    { Sid::letRingHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::letRingHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::letRingLineStyle, Pid::LINE_STYLE },
    { Sid::letRingDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::letRingDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::letRingFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::letRingEndHookType, Pid::END_HOOK_TYPE },
    { Sid::letRingLineWidth, Pid::LINE_WIDTH },
    { Sid::ottava8VAPlacement, Pid::PLACEMENT },
    { Sid::letRingMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};

// Only the minimum distance of the line's segments is styled.
const ElementStyle kCtlbLetRingSegmentStyle {
    { Sid::letRingMinDistance, Pid::MIN_DISTANCE },
};
}

ChordTextLineBase::ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : TextLineBase(type, parent, f)
{
}

ChordTextLineBase::ChordTextLineBase(const ChordTextLineBase& other)
    : TextLineBase(other)
{
}

void ChordTextLineBase::doComputeEndElement()
{
    Score* s = score();
    // The line ends where it started plus its length; e.g. a line at tick 480 lasting 960 ticks
    // gives an end tick of 1440.
    const Fraction endTick = tick() + ticks();
    // Integer division by kVoices turns a track into its staff: tracks 0 to kVoices-1 give staff
    // 0, the next kVoices tracks give staff 1, and nidx stays nidx.
    const staff_idx_t endStaff = track2() == orva::nidx ? orva::nidx : track2() / kVoices;
    ChordRest* end = nullptr;
    // An unset end track names no staff: nothing to end on.
    if (s && endStaff != orva::nidx) {
        end = s->findChordRestEndingBeforeTickInStaff(endTick, endStaff);
    }
    // Set even when there is no score or no end staff, so any earlier end element is replaced by
    // null.
    setEndElement(end);
}

PropertyValue ChordTextLineBase::techniqueLineDefault(Pid id, TextStyleType textStyle, const PropertyValue& textDefault,
                                                      Sid fontStyle) const
{
    switch (id) {
    case Pid::LINE_VISIBLE:
        return true;
    case Pid::STYLE:
        return PropertyValue::fromValue(textStyle);
    case Pid::ALIGN:
        // Only the begin and continue texts get textDefault; the end text is empty, so nothing is
        // written where the line stops.
        return Align { AlignH::LEFT, AlignV::BASELINE };
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
        return textDefault;
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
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
        // Only the begin text's font style comes from the given style setting; the continue and
        // end font styles fall through to TextLineBase.
        return style().value(fontStyle);
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    default:
        // Every property not named above, the end hook type among them, takes TextLineBase's
        // default.
        return TextLineBase::propertyDefault(id);
    }
}

const ElementStyle& ChordTextLineBase::letRingStyleOttavaPlaced()
{
    // The table has static storage, so the returned reference stays valid for the whole run.
    return kCtlbLetRingOttavaPlacedStyle;
}

const ElementStyle& ChordTextLineBase::letRingSegmentStyle()
{
    return kCtlbLetRingSegmentStyle;
}
