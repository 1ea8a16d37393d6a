/*
 * Defines the palm mute line and the segments it has on each system. It covers which style
 * settings drive their properties, the defaults a reset property takes, and the switch to the
 * instrument's palm-mute playback channel. The line builds its segments through createLineSegment,
 * giving each one the line's track and the segment style table. Both the line and its segments
 * pick the OFFSET style by placement, above or below, whatever the tables list for it. setChannel
 * writes into the staff's channel map for the voice, keyed by tick.
 */
#include "palmmute.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "chordrest.h"
#include "instrument.h"
#include "part.h"
#include "score.h"
#include "staff.h"

using namespace tes::engraving;

namespace {
// Ties each line property to a style setting. The begin, continue and end forms of one text
// property share a setting, so one style change reaches all three.
const ElementStyle kPalmmuteStyle {
    { Sid::palmMuteFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::palmMuteFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::palmMuteFontFace, Pid::END_FONT_FACE },
    { Sid::palmMuteFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::palmMuteFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::palmMuteFontSize, Pid::END_FONT_SIZE },
    { Sid::palmMuteFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::palmMuteFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::palmMuteFontStyle, Pid::END_FONT_STYLE },
    { Sid::palmMuteTextAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::palmMuteTextAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::palmMuteTextAlign, Pid::END_TEXT_ALIGN },
    { Sid::palmMutePosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::palmMutePosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::palmMutePosition, Pid::END_TEXT_POSITION },
    { Sid::palmMuteHookHeight, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::palmMuteHookHeight, Pid::END_HOOK_HEIGHT },
    { Sid::palmMuteLineStyle, Pid::LINE_STYLE },
    { Sid::palmMuteDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::palmMuteDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::palmMuteFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
    { Sid::palmMuteEndHookType, Pid::END_HOOK_TYPE },
    { Sid::palmMuteLineWidth, Pid::LINE_WIDTH },
    { Sid::palmMutePlacement, Pid::PLACEMENT },
    { Sid::palmMuteMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::palmMuteMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::palmMuteMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::palmMutePosBelow, Pid::OFFSET },
    { Sid::palmMuteEndLineArrowHeight, Pid::END_LINE_ARROW_HEIGHT },
    { Sid::palmMuteEndLineArrowWidth, Pid::END_LINE_ARROW_WIDTH },
    { Sid::palmMuteBeginLineArrowHeight, Pid::BEGIN_LINE_ARROW_HEIGHT },
    { Sid::palmMuteBeginLineArrowWidth, Pid::BEGIN_LINE_ARROW_WIDTH },
    { Sid::palmMuteEndFilledArrowHeight, Pid::END_FILLED_ARROW_HEIGHT },
    { Sid::palmMuteEndFilledArrowWidth, Pid::END_FILLED_ARROW_WIDTH },
    { Sid::palmMuteBeginFilledArrowHeight, Pid::BEGIN_FILLED_ARROW_HEIGHT },
    { Sid::palmMuteBeginFilledArrowWidth, Pid::BEGIN_FILLED_ARROW_WIDTH },
};

// Segments take only their offset and minimum distance from the style.
const ElementStyle kPalmmuteSegmentStyle {
    { Sid::palmMutePosBelow, Pid::OFFSET },
    { Sid::palmMuteMinDistance, Pid::MIN_DISTANCE },
};
}

PalmMuteSegment::PalmMuteSegment(PalmMute* sp, System* parent)
    : TextLineBaseSegment(ElementType::PALM_MUTE_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // The segment's texts use the palm mute text style.
    setTextStyleOfTexts(TextStyleType::PALM_MUTE);
}

PalmMuteSegment::PalmMuteSegment(const PalmMuteSegment& other)
    : TextLineBaseSegment(other)
{
}

PalmMuteSegment* PalmMuteSegment::clone() const
{
    return new PalmMuteSegment(*this);
}

PalmMute* PalmMuteSegment::palmmute() const
{
    return static_cast<PalmMute*>(spanner());
}

Sid PalmMuteSegment::getPropertyStyle(Pid id) const
{
    // The check covers segments not attached to a line; without one the base rule applies.
    if (id == Pid::OFFSET && palmmute()) {
        return palmmute()->placeAbove() ? Sid::palmMutePosAbove : Sid::palmMutePosBelow;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}

const ElementStyle& PalmMute::segmentStyle()
{
    return kPalmmuteSegmentStyle;
}

PalmMute::PalmMute(EngravingItem* parent)
    : ChordTextLineBase(ElementType::PALM_MUTE, parent)
{
    // The style table is applied first. The listed properties are then reset, so they take the
    // values that propertyDefault below gives.
    initElementStyle(&kPalmmuteStyle);
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(pid);
    }
}

PalmMute::PalmMute(const PalmMute& other)
    : ChordTextLineBase(other)
{
}

PalmMute* PalmMute::clone() const
{
    return new PalmMute(*this);
}

LineSegment* PalmMute::createLineSegment(System* parent)
{
    PalmMuteSegment* seg = new PalmMuteSegment(this, parent);
    // A new segment takes the line's track, so it sits on the same staff and voice as the line.
    seg->setTrack(track());
    seg->initElementStyle(&kPalmmuteSegmentStyle);
    return seg;
}

PropertyValue PalmMute::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::LINE_VISIBLE:
        return true;
    case Pid::STYLE:
        return PropertyValue::fromValue(TextStyleType::PALM_MUTE);
    case Pid::ALIGN:
        return Align { AlignH::LEFT, AlignV::BASELINE };
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
        // The begin and continue texts both come from the style's palm mute text, so each system
        // the line crosses shows it; the end text is empty.
        return style().value(Sid::palmMuteText);
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return PropertyValue::fromValue(TextPlace::AUTO);
    case Pid::BEGIN_HOOK_TYPE:
        return PropertyValue::fromValue(HookType::NONE);
    case Pid::BEGIN_TEXT_OFFSET:
    case Pid::CONTINUE_TEXT_OFFSET:
    case Pid::END_TEXT_OFFSET:
        return orva::PointF();
    default:
        return ChordTextLineBase::propertyDefault(id);
    }
}

Sid PalmMute::getPropertyStyle(Pid id) const
{
    if (id == Pid::OFFSET) {
        return placeAbove() ? Sid::palmMutePosAbove : Sid::palmMutePosBelow;
    }
    return ChordTextLineBase::getPropertyStyle(id);
}

void PalmMute::setChannel() const
{
    const EngravingItem* s = startElement();
    const EngravingItem* e = endElement();
    auto isChordRestLike = [](const EngravingItem* i) {
        return i && (i->isChord() || i->isRest() || i->isMMRest() || i->isMeasureRepeat());
    };
    Staff* st = staff();
    const Part* part = this->part();
    // Both ends must be a chord, rest, multimeasure rest or measure repeat, and the line needs a
    // staff and a part; otherwise nothing is written.
    if (!isChordRestLike(s) || !isChordRestLike(e) || !st || !part) {
        return;
    }
    // The instrument is looked up at the line's start tick, so a change of instrument inside the
    // line is not considered.
    const Instrument* instr = part->instrument(s->tick());
    const int idx = instr ? instr->channelIdx(orva::String::fromAscii(InstrChannel::PALM_MUTE_NAME)) : -1;
    // An index below 1 writes nothing. The value -1 is used here when there is no instrument.
    if (idx < 1) {
        return;
    }
    const ChordRest* endCr = static_cast<const ChordRest*>(e);
    std::map<int, int>& channels = st->channelList(voice());
    // emplace keeps any existing entry at the same tick, so an earlier change at that tick wins.
    // Example: a start at tick 480 and an end chord at 1440 lasting 480 give {480: idx, 1920: 0}.
    channels.emplace(s->tick().ticks(), idx);
    // The switch back to channel 0 lands after the end chord's actual duration, not at its start.
    channels.emplace((endCr->tick() + endCr->actualTicks()).ticks(), 0);
}
