/*
 * Tessiva engraving library.
 */
#include "pedal.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include <cmath>

#include "chord.h"
#include "measure.h"
#include "note.h"
#include "rest.h"
#include "score.h"
#include "segment.h"

using namespace tes::engraving;

namespace {
// Style keys for the pedal's styled properties; the begin, continue and end texts share one font,
// alignment and position key each. The text keys listed here are not the only ones used:
// getPropertyStyle picks the text keys from the begin hook type and the line's visibility, and the
// OFFSET key from placement.
const ElementStyle kPedalStyle {
    { Sid::pedalText, Pid::BEGIN_TEXT },
    { Sid::pedalContinueText, Pid::CONTINUE_TEXT },
    { Sid::pedalRosetteEndText, Pid::END_TEXT },
    { Sid::pedalFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::pedalFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::pedalFontFace, Pid::END_FONT_FACE },
    { Sid::pedalFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::pedalFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::pedalFontSize, Pid::END_FONT_SIZE },
    { Sid::pedalFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::pedalFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::pedalFontStyle, Pid::END_FONT_STYLE },
    { Sid::pedalMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::pedalMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::pedalMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::pedalTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::pedalTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::pedalTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::pedalPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::pedalPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::pedalPosition, Pid::END_TEXT_POSITION },
    { Sid::pedalHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::pedalHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::pedalLineWidth, Pid::LINE_WIDTH },
    { Sid::pedalDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::pedalDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::pedalPlacement, Pid::PLACEMENT },
    { Sid::pedalLineStyle, Pid::LINE_STYLE },
    { Sid::pedalPosBelow, Pid::OFFSET },
    { Sid::pedalFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::pedalEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::pedalEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::pedalBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::pedalBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::pedalEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::pedalEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::pedalBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::pedalBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
};

// OFFSET is listed with the below key; PedalSegment::getPropertyStyle switches to the above key
// when the pedal is placed above the staff.
const ElementStyle kPedalSegmentStyle {
    { Sid::pedalPosBelow, Pid::OFFSET },
    { Sid::pedalMinDistance, Pid::MIN_DISTANCE },
};
}

PedalSegment::PedalSegment(Pedal* sp, System* parent)
    : TextLineBaseSegment(ElementType::PEDAL_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setTextStyleOfTexts(TextStyleType::PEDAL);
}

PedalSegment::PedalSegment(const PedalSegment& other)
    : TextLineBaseSegment(other)
{
}

PedalSegment* PedalSegment::clone() const
{
    return new PedalSegment(*this);
}

Pedal* PedalSegment::pedal() const
{
    return static_cast<Pedal*>(spanner());
}

// A segment takes its offset key from the owning pedal's placement, so all segments of one pedal
// use the same above or below key; a segment with no pedal falls back to the base lookup.
Sid PedalSegment::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET && pedal()) {
        return pedal()->placeAbove() ? Sid::pedalPosAbove : Sid::pedalPosBelow;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

const ElementStyle& Pedal::segmentStyle()
{
    return kPedalSegmentStyle;
}

// The element style is installed before any reset. END_TEXT is reset last, after LINE_VISIBLE,
// because its key depends on whether the line is visible, so its default is computed with the
// final visibility.
Pedal::Pedal(EngravingItem* parent)
    : TextLineBase(ElementType::PEDAL, parent)
{
    initElementStyle(&kPedalStyle);
    setLineVisible(true);
    resetProperty(Pid::LINE_WIDTH);
    resetProperty(Pid::LINE_STYLE);
    resetProperty(Pid::BEGIN_HOOK_TYPE);
    resetProperty(Pid::END_HOOK_TYPE);
    resetProperty(Pid::BEGIN_TEXT_PLACE);
    resetProperty(Pid::LINE_VISIBLE);
    resetProperty(Pid::END_TEXT);
}

Pedal::Pedal(const Pedal& other)
    : TextLineBase(other)
{
}

Pedal* Pedal::clone() const
{
    return new Pedal(*this);
}

LineSegment* Pedal::createLineSegment(System* parent)
{
    PedalSegment* seg = new PedalSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&kPedalSegmentStyle);
    return seg;
}

// When the base class rejects the value, this returns false and restyles nothing. Only
// LINE_VISIBLE and BEGIN_HOOK_TYPE change the keys that getPropertyStyle gives the texts. Example:
// hiding the line moves END_TEXT to the rosette key; an end text equal to that key's value is
// marked styled, and any other text is kept and marked unstyled.
bool Pedal::setProperty(Pid id, const PropertyValue& v)
{
    if (!TextLineBase::setProperty(id, v)) {
        return false;
    }
    // The texts are not rewritten: they follow the style again only where they equal the key
    // that now applies to them.
    auto restyle = [this](Pid text) {
        const bool same = getProperty(text).value<orva::String>() == style().value(getPropertyStyle(text)).value<orva::String>();
        setPropertyFlags(text, same ? PropertyFlags::STYLED : PropertyFlags::UNSTYLED);
    };
    if (id == Pid::LINE_VISIBLE) {
        restyle(Pid::END_TEXT);
    } else if (id == Pid::BEGIN_HOOK_TYPE) {
        restyle(Pid::BEGIN_TEXT);
        restyle(Pid::CONTINUE_TEXT);
    }
    return true;
}

// Searches only from this pedal's end tick to the end of the score and accepts a pedal on the same
// staff that starts exactly at that tick. With several candidates, the first in the query's result
// order wins. Without a score the result is null.
Pedal* Pedal::findNextInStaff() const
{
    Score* s = score();
    if (!s) {
        return nullptr;
    }
    const Fraction endTick = tick2();
    // Copied: the map's result list is reused by the next query.
    const std::vector<interval_tree::Interval> found = s->spannerMap().findOverlapping(endTick.ticks(), s->endTick().ticks());
    for (const interval_tree::Interval& iv : found) {
        Spanner* sp = iv.value;
        if (sp && sp != this && sp->type() == ElementType::PEDAL && sp->staffIdx() == staffIdx() && sp->tick() == endTick) {
            return static_cast<Pedal*>(sp);
        }
    }
    return nullptr;
}

// The end hook is checked first, so the spanner map is searched only when this line ends in a 45°
// hook; both hooks must be 45°.
bool Pedal::connect45HookToNext() const
{
    if (endHookType() != HookType::HOOK_45) {
        return false;
    }
    const Pedal* next = findNextInStaff();
    return next && next->tick() == tick2() && next->beginHookType() == HookType::HOOK_45;
}

// The three text defaults read whatever key getPropertyStyle currently picks, so they change with
// the begin hook type and the line's visibility.
PropertyValue Pedal::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLACEMENT: return style().value(Sid::pedalPlacement);
    case Pid::LINE_STYLE: return style().value(Sid::pedalLineStyle);
    case Pid::LINE_WIDTH: return style().value(Sid::pedalLineWidth);
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::PEDAL;
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
    case Pid::END_TEXT:
        return style().value(getPropertyStyle(id));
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

// Example: with any begin hook the begin text uses pedalHookText and without one pedalText; with
// the line hidden the end text uses the rosette key instead of pedalEndText.
Sid Pedal::getPropertyStyle(Pid id) const
{
    switch (id) {
    case Pid::OFFSET: return placeAbove() ? Sid::pedalPosAbove : Sid::pedalPosBelow;
    case Pid::BEGIN_TEXT: return beginHookType() != HookType::NONE ? Sid::pedalHookText : Sid::pedalText;
    case Pid::CONTINUE_TEXT:
        return beginHookType() != HookType::NONE ? Sid::pedalContinueHookText : Sid::pedalContinueText;
    case Pid::END_TEXT: return lineVisible() ? Sid::pedalEndText : Sid::pedalRosetteEndText;
    default:
        return TextLineBase::getPropertyStyle(id);
    }
}

namespace {
// Where a 45° hook meets the notes: the rest's centre or half the bottom note's head.
double pedalHookNoteOffset(const EngravingItem* e)
{
    // The result is 0 for a missing element, a chord with no down note, and any element that is
    // neither a rest nor a chord.
    if (!e) {
        return 0.0;
    }
    if (e->isRest()) {
        return static_cast<const Rest*>(e)->centerX();
    }
    if (e->isChord()) {
        const Note* n = static_cast<const Chord*>(e)->downNote();
        return n ? n->headWidth() / 2 : 0.0;
    }
    return 0.0;
}
}

// Returns the x of one end of the line as the segment's x plus its measure's x, and stores that
// measure's system in *sys, so sys must be non-null. If no segment or measure is found, it returns
// the origin and leaves *sys unchanged. y is always 0.
orva::PointF Pedal::linePos(Grip grip, System** sys) const
{
    double x = 0.0;
    if (grip == Grip::START) {
        Segment* seg = startSegment();
        Measure* m = seg ? seg->measure() : nullptr;
        if (!m) {
            return orva::PointF();
        }
        *sys = m->system();
        x = seg->x() + m->x();
        // A begin text that is exactly the pedal symbol pulls the start half a space left, e.g.
        // 1.0 with spatium 2.0. This test comes before the hook tests, so that text overrides any
        // hook type.
        if (beginText() == orva::String(PEDAL_SYMBOL)) {
            x -= 0.5 * spatium();
        } else if (beginHookType() == HookType::HOOK_90 || beginHookType() == HookType::HOOK_90T) {
            // Example: a line width of 0.15 with spatium 2.0 moves a 90° hook start 0.15 to the
            // right.
            x += lineWidth().val() * spatium() / 2;
        } else if (beginHookType() == HookType::HOOK_45) {
            x += pedalHookNoteOffset(startElement());
        }
    } else {
        Segment* seg = endSegment();
        if (!seg) {
            return orva::PointF();
        }
        const Pedal* next = findNextInStaff();
        // Without a following pedal, or with any end hook other than 45°, the line stops short of
        // its end segment. Otherwise it runs on to the end note's offset, where the next line's
        // 45° hook can meet it.
        if (!next || endHookType() != HookType::HOOK_45) {
            if (seg->rtick().numerator() == 0) {
                // A pedal ending at a measure start ends before that measure's bar line.
                if (Segment* bl = seg->prev1(SegmentType::EndBarLine)) {
                    seg = bl;
                }
            }
            Measure* m = seg->measure();
            if (!m) {
                return orva::PointF();
            }
            *sys = m->system();
            // The line stops 1.25 spaces before a chord or rest when another pedal follows, and
            // 0.75 spaces before otherwise; with spatium 2.0 that is 2.5 or 1.5 left of the
            // segment.
            x = seg->x() + m->x() - ((seg->isChordRestType() && next) ? 1.25 : 0.75) * spatium();
        } else {
            Measure* m = seg->measure();
            if (!m) {
                return orva::PointF();
            }
            *sys = m->system();
            x = seg->x() + m->x() + pedalHookNoteOffset(endElement());
        }
    }
    // A non-finite x becomes 0 rather than being passed on.
    return orva::PointF(std::isfinite(x) ? x : 0.0, 0.0);
}

