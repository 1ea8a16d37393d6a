/*
 * Implements the let ring line and its segments, one per system. LetRing is a ChordTextLineBase
 * whose font, text, hook and line properties are styled from the let ring style values.
 * createLineSegment gives each new segment the line's track and a separate segment style. Defaults
 * come from the shared technique-line helper, with the let ring text as the begin text, except for
 * the begin text offset. The begin text is also linked to Sid::letRingText.
 */
#include "letring.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

namespace {
// Each font, size, style, alignment, position and symbol-size value drives the begin, continue and
// end texts alike, so changing one style value changes all three.
const ElementStyle kLetringStyle {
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
    { Sid::letRingPlacement, Pid::PLACEMENT },
    { Sid::letRingMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::letRingMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
};
}

LetRingSegment::LetRingSegment(LetRing* sp, System* parent)
    : TextLineBaseSegment(ElementType::LET_RING_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // The texts of the segment use the let ring text style.
    setTextStyleOfTexts(TextStyleType::LET_RING);
}

LetRingSegment::LetRingSegment(const LetRingSegment& other)
    : TextLineBaseSegment(other)
{
}

LetRingSegment* LetRingSegment::clone() const
{
    return new LetRingSegment(*this);
}

LetRing* LetRingSegment::letring() const
{
    return static_cast<LetRing*>(spanner());
}

const ElementStyle& LetRing::segmentStyle()
{
    return letRingSegmentStyle();
}

LetRing::LetRing(EngravingItem* parent)
    : ChordTextLineBase(ElementType::LET_RING, parent)
{
    initElementStyle(&kLetringStyle);
    // These are reset after initElementStyle, so they take their values from propertyDefault,
    // including the begin text from Sid::letRingText.
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(pid);
    }
}

LetRing::LetRing(const LetRing& other)
    : ChordTextLineBase(other)
{
}

LetRing* LetRing::clone() const
{
    return new LetRing(*this);
}

LineSegment* LetRing::createLineSegment(System* parent)
{
    LetRingSegment* seg = new LetRingSegment(this, parent);
    // Segments take the line's track and are styled from the segment style, which is separate from
    // kLetringStyle that styles the line.
    seg->setTrack(track());
    seg->initElementStyle(&letRingSegmentStyle());
    return seg;
}

PropertyValue LetRing::propertyDefault(Pid id) const
{
    // Unlike the other technique lines, the begin text also sits at no offset.
    if (id == Pid::BEGIN_TEXT_OFFSET) {
        return orva::PointF();
    }
    // The style's let ring text is passed to the helper as the begin text default. Every other id
    // is answered by the helper.
    return techniqueLineDefault(id, TextStyleType::LET_RING, style().value(Sid::letRingText), Sid::letRingFontStyle);
}

Sid LetRing::getPropertyStyle(Pid id) const
{
    // Links BEGIN_TEXT to Sid::letRingText, the same value its default is taken from.
    if (id == Pid::BEGIN_TEXT) {
        return Sid::letRingText;
    }
    return ChordTextLineBase::getPropertyStyle(id);
}
