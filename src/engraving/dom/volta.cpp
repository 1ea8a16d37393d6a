/*
 * Tessiva engraving library.
 */
#include "volta.h"

#include <algorithm>
#include <cmath>

#include "global/translation.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "engraving/iengravingfont.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/types/symid.h"

#include "barline.h"
#include "keysig.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Volta style links: each style value feeds the begin, continue and end variant of the same
// property, so one style change reaches all three texts at once. The constructor applies this
// table through initElementStyle.
const ElementStyle kVoltaStyle {
    { Sid::voltaFontFace, Pid::BEGIN_FONT_FACE },
    { Sid::voltaFontFace, Pid::CONTINUE_FONT_FACE },
    { Sid::voltaFontFace, Pid::END_FONT_FACE },
    { Sid::voltaFontSize, Pid::BEGIN_FONT_SIZE },
    { Sid::voltaFontSize, Pid::CONTINUE_FONT_SIZE },
    { Sid::voltaFontSize, Pid::END_FONT_SIZE },
    { Sid::voltaFontStyle, Pid::BEGIN_FONT_STYLE },
    { Sid::voltaFontStyle, Pid::CONTINUE_FONT_STYLE },
    { Sid::voltaFontStyle, Pid::END_FONT_STYLE },
    { Sid::voltaAlign, Pid::BEGIN_TEXT_ALIGN },
    { Sid::voltaAlign, Pid::CONTINUE_TEXT_ALIGN },
    { Sid::voltaAlign, Pid::END_TEXT_ALIGN },
    { Sid::voltaPosition, Pid::BEGIN_TEXT_POSITION },
    { Sid::voltaPosition, Pid::CONTINUE_TEXT_POSITION },
    { Sid::voltaPosition, Pid::END_TEXT_POSITION },
    { Sid::voltaOffset, Pid::BEGIN_TEXT_OFFSET },
    { Sid::voltaOffset, Pid::CONTINUE_TEXT_OFFSET },
    { Sid::voltaOffset, Pid::END_TEXT_OFFSET },
    { Sid::voltaMusicalSymbolSize, Pid::BEGIN_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::voltaMusicalSymbolSize, Pid::CONTINUE_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::voltaMusicalSymbolSize, Pid::END_TEXT_MUSIC_SYMBOLS_SIZE },
    { Sid::dummyMusicalSymbolsScale, Pid::BEGIN_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::CONTINUE_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::dummyMusicalSymbolsScale, Pid::END_TEXT_MUSICAL_SYMBOLS_SCALE },
    { Sid::voltaLineWidth, Pid::LINE_WIDTH },
    { Sid::voltaLineStyle, Pid::LINE_STYLE },
    { Sid::voltaDashLineLen, Pid::DASH_LINE_LENGTH },
    { Sid::voltaDashGapLen, Pid::DASH_GAP_LENGTH },
    { Sid::voltaHook, Pid::BEGIN_HOOK_HEIGHT },
    { Sid::voltaHook, Pid::END_HOOK_HEIGHT },
    { Sid::voltaPosAbove, Pid::OFFSET },
    { Sid::voltaFontSpatiumDependent, Pid::TEXT_SIZE_IS_SPATIUM_DEPENDENT },
};

// Segment style links. createLineSegment applies them to every new segment, and segmentStyle hands
// out the same table.
const ElementStyle kVoltaSegmentStyle {
    { Sid::voltaPosAbove, Pid::OFFSET },
    { Sid::voltaMinDistance, Pid::MIN_DISTANCE },
};

// Matches the four bar-line segment kinds. linePos uses it to tell a bar-line anchor from a
// chord-rest or key-signature anchor.
bool voltaIsBarLineSegment(const Segment* s)
{
    return s->segmentType() == SegmentType::BeginBarLine || s->segmentType() == SegmentType::StartRepeatBarLine
           || s->segmentType() == SegmentType::BarLine || s->segmentType() == SegmentType::EndBarLine;
}

int voltaTicks(const Fraction& f)
{
    // The tick count of the fraction, used by setChannel as the key of a staff's channel list.
    return f.ticks();
}
}

// ---------------------------------------------------------------------------------------------
// VoltaSegment
// ---------------------------------------------------------------------------------------------

VoltaSegment::VoltaSegment(Volta* sp, System* parent)
    : TextLineBaseSegment(ElementType::VOLTA_SEGMENT, sp, parent,
                          ElementFlag::SYSTEM | ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    // Begin, continue and end texts of every segment take the volta text style.
    setTextStyleOfTexts(TextStyleType::VOLTA);
}

VoltaSegment::VoltaSegment(const VoltaSegment& other)
    : TextLineBaseSegment(other)
{
}

VoltaSegment* VoltaSegment::clone() const
{
    return new VoltaSegment(*this);
}

Volta* VoltaSegment::volta() const
{
    // The constructor takes a Volta as the spanner, so this cast holds for each segment made
    // through it.
    return static_cast<Volta*>(spanner());
}

EngravingObject* VoltaSegment::propertyDelegate(Pid id)
{
    // Endings and hook types belong to the whole volta. Editing them on any one segment changes
    // every segment of the line.
    if (id == Pid::ENDINGS || id == Pid::BEGIN_HOOK_TYPE || id == Pid::END_HOOK_TYPE) {
        return spanner();
    }
    return TextLineBaseSegment::propertyDelegate(id);
}

// ---------------------------------------------------------------------------------------------
// Volta
// ---------------------------------------------------------------------------------------------

const ElementStyle& Volta::segmentStyle()
{
    return kVoltaSegmentStyle;
}

Volta::Volta(EngravingItem* parent)
    : TextLineBase(ElementType::VOLTA, parent, ElementFlag::SYSTEM)
{
    // Placement and anchor are set to the same values propertyDefault reports, so a new volta
    // matches its defaults.
    setPlacement(PlacementV::ABOVE);
    initElementStyle(&kVoltaStyle);
    setLineVisible(true);
    // The resets run after initElementStyle, so each property takes its value from
    // propertyDefault: empty texts placed above, a 90-degree begin hook and no end hook.
    resetProperty(Pid::BEGIN_TEXT);
    resetProperty(Pid::CONTINUE_TEXT);
    resetProperty(Pid::END_TEXT);
    resetProperty(Pid::BEGIN_TEXT_PLACE);
    resetProperty(Pid::CONTINUE_TEXT_PLACE);
    resetProperty(Pid::END_TEXT_PLACE);
    resetProperty(Pid::BEGIN_HOOK_TYPE);
    resetProperty(Pid::END_HOOK_TYPE);
    setAnchor(Anchor::MEASURE);
}

Volta::Volta(const Volta& other)
    : TextLineBase(other), m_endings(other.m_endings)
{
}

Volta* Volta::clone() const
{
    return new Volta(*this);
}

LineSegment* Volta::createLineSegment(System* parent)
{
    VoltaSegment* seg = new VoltaSegment(this, parent);
    // A segment shares the volta's track, so it is drawn on the same staff and edited with it.
    seg->setTrack(track());
    seg->initElementStyle(&kVoltaSegmentStyle);
    return seg;
}

void Volta::setEndings(const std::vector<int>& l)
{
    // Endings are stored sorted, with duplicates kept. For example {3, 1, 2} is stored as {1, 2,
    // 3}, which gives firstEnding 1 and lastEnding 3.
    m_endings = l;
    std::sort(m_endings.begin(), m_endings.end());
}

bool Volta::hasEnding(int repeat) const
{
    // A linear search; it does not rely on the sorted order.
    return std::find(m_endings.begin(), m_endings.end(), repeat) != m_endings.end();
}

orva::String Volta::accessibleInfo() const
{
    // The generic accessible description of the item followed by the begin text, joined by a
    // colon.
    return orva::mtrc("engraving", "%1: %2").arg(EngravingItem::accessibleInfo(), beginText());
}

void Volta::setChannel() const
{
    const Measure* startMeasure = Spanner::startMeasure();
    const Measure* endMeasure = Spanner::endMeasure();
    Staff* st = staff();
    // Only a volta whose end measure closes a repeat needs its channels restored. Missing measures
    // or a missing staff also leave the lists unchanged.
    if (!startMeasure || !endMeasure || !endMeasure->repeatEnd() || !st) {
        return;
    }
    // A point just before the start measure, so the lookup returns the channel in force before the
    // volta begins, not one set inside it.
    const Fraction before = startMeasure->tick() - Fraction(1, 1920);
    // The restored channel is keyed just before the end tick, which lies inside the volta's last
    // measure.
    const int key = voltaTicks(endMeasure->endTick() - Fraction(1, 1920));
    // Each voice has its own channel list and gets its own entry.
    for (voice_idx_t voice = 0; voice < kVoices; ++voice) {
        const int channel = st->channel(before, voice);
        st->channelList(voice).emplace(key, channel);
    }
}

void Volta::setTempo() const
{
    const Measure* startMeasure = Spanner::startMeasure();
    const Measure* endMeasure = Spanner::endMeasure();
    Score* s = score();
    if (!startMeasure || !endMeasure || !endMeasure->repeatEnd() || !s) {
        return;
    }
    // The same scheme as setChannel: the tempo read just before the volta is set again just before
    // the end of its last measure.
    const Fraction before = startMeasure->tick() - Fraction(1, 1920);
    s->setTempo(endMeasure->endTick() - Fraction(1, 1920), s->tempo(before));
}

orva::PointF Volta::linePos(Grip grip, System** sys) const
{
    // The start grip reads tick() and the end grip reads tick2(). Both grips go through the same
    // lookup, then split on anchoring and offsets.
    const bool start = grip == Grip::START;
    const Score* s = score();
    if (!s) {
        return orva::PointF();
    }
    const Fraction t = start ? tick() : tick2();
    const SegmentType types = SegmentType::EndBarLine | SegmentType::ChordRest | SegmentType::StartRepeatBarLine;
    // Takes the nearest segment at or left of the tick among end bar lines, chord-rests and
    // start-repeat bar lines. The multimeasure-rest style decides which measure list is searched.
    Segment* found = s->tick2leftSegment(t, s->style().value(Sid::createMultiMeasureRests).value<bool>(), types);
    if (!found) {
        return orva::PointF();
    }
    const Measure* fm = found->measure();
    // True only when the found segment starts the first measure of its system, so no bar line
    // stands before it there.
    const bool firstInSystem = found->rtick().numerator() == 0 && fm && fm->system()
                               && fm->system()->firstMeasure() == fm;

    // Walks left over segments that share the found tick and returns the first one of a wanted
    // kind, or null if none of them matches.
    auto walkBack = [found](SegmentType wanted) -> Segment* {
        for (Segment* seg = found; seg && seg->tick() == found->tick(); seg = seg->prev1MMenabled()) {
            if (hasAny(seg->segmentType(), wanted)) {
                return seg;
            }
        }
        return nullptr;
    };

    Segment* anchorSeg = found;
    if (!start) {
        // The end grip prefers the end bar line at that tick, so the line stops at the bar line
        // and not at the last chord.
        if (Segment* bl = walkBack(SegmentType::EndBarLine)) {
            anchorSeg = bl;
        }
    } else {
        const bool atMeasureStart = found->rtick().numerator() == 0;
        // A start at a measure start moves onto the bar line before it, either when the measure
        // starts a repeat or when it is not first in its system.
        if (atMeasureStart && ((fm && fm->repeatStart()) || !firstInSystem)) {
            if (Segment* bl = walkBack(SegmentType::EndBarLine | SegmentType::StartRepeatBarLine)) {
                anchorSeg = bl;
            }
        }
        // When the style asks for it, a start that is not on a bar line moves back onto a key
        // signature at the same tick.
        if (!voltaIsBarLineSegment(anchorSeg) && style().value(Sid::voltaAlignStartBeforeKeySig).value<bool>()) {
            if (Segment* ks = walkBack(SegmentType::KeySig)) {
                anchorSeg = ks;
            }
        }
    }
    Measure* m = anchorSeg->measure();
    if (!m) {
        return orva::PointF();
    }
    *sys = m->system();
    // The anchor segment's x plus its measure's x, which puts x in system coordinates.
    double x = anchorSeg->x() + m->x();
    // Half the line width in raster units. A width of 0.16 sp at spatium 25 gives 0.5 × 0.16 × 25
    // = 2.0.
    const double halfLine = 0.5 * lineWidth().val() * spatium();

    auto barLineOfTrack = [this](const Segment* seg) -> const BarLine* {
        // A volta without a track reads the item on track 0.
        const EngravingItem* e = seg->element(track() == orva::nidx ? 0 : track());
        return e && e->type() == ElementType::BAR_LINE ? static_cast<const BarLine*>(e) : nullptr;
    };

    if (!start) {
        if (*sys && anchorSeg->tick() == (*sys)->endTick()) {
            // At a system end the line stops at the last segment's items on the staff that
            // shows the volta; without a shown staff it keeps the segment's own x.
            const SpannerSegment* last = backSegment();
            const staff_idx_t si = last ? last->effectiveStaffIdx() : orva::nidx;
            if (si != orva::nidx) {
                // Extends x to the right edge of what the segment shows on that staff, then pulls
                // it back by half the line width.
                x += anchorSeg->staffShape(si).right();
                x -= halfLine;
            }
        } else if (voltaIsBarLineSegment(anchorSeg)) {
            const BarLine* bl = barLineOfTrack(anchorSeg);
            if (bl && (bl->barLineType() == BarLineType::END_REPEAT || bl->barLineType() == BarLineType::END_START_REPEAT)) {
                // After an end repeat, the end moves right past the dots by the dot width plus the
                // style's dot separation.
                x += symWidth(SymId::repeatDot) + style().valueMM(Sid::repeatBarlineDotSeparation);
            }
            // The end is then shifted right by half the line width.
            x += halfLine;
        }
    } else {
        bool leftOfBarline = false;
        if (anchorSeg->segmentType() == SegmentType::KeySig) {
            // Aligned with the first accidental of the key signature.
            const EngravingItem* e = anchorSeg->element(track() == orva::nidx ? 0 : track());
            if (e && e->type() == ElementType::KEYSIG) {
                const KeySig* ks = static_cast<const KeySig*>(e);
                const auto& syms = ks->ldata()->keySymbols;
                const IEngravingFontPtr font = s->engravingFont();
                if (!syms.empty() && font) {
                    // The first key symbol's x plus the x of its cutOutNW anchor at scale 1.0,
                    // which aligns the start with the first accidental.
                    x += syms.front().pos.x() + font->smuflAnchor(syms.front().sym, SmuflAnchorId::cutOutNW, 1.0).x();
                }
            }
        } else if (anchorSeg->isChordRestType()) {
            // A start on a chord-rest moves left by the bar-to-note distance.
            x -= style().valueMM(Sid::barNoteDistance);
        } else if (voltaIsBarLineSegment(anchorSeg) && !firstInSystem) {
            // A start on a mid-system bar line begins after the bar line's full bounding-box
            // width.
            x += anchorSeg->ldata()->bbox().width();
            const BarLine* bl = barLineOfTrack(anchorSeg);
            if (bl && bl->barLineType() == BarLineType::END_REPEAT
                && style().value(Sid::voltaAlignEndLeftOfBarline).value<bool>()) {
                // With the option set, a start on an end-repeat bar line steps back by the end bar
                // width and is then treated as left of the bar line.
                x -= style().valueMM(Sid::endBarWidth);
                leftOfBarline = true;
            }
        }
        // Shifts x by half the line width: right at a system start or left of a bar line, left
        // otherwise. With halfLine 2.0, x grows or shrinks by 2.0.
        x += (firstInSystem || leftOfBarline) ? halfLine : -halfLine;
    }
    // A non-finite x is replaced by 0, so layout never receives NaN or infinity.
    return orva::PointF(std::isfinite(x) ? x : 0.0, 0.0);
}

PropertyValue Volta::getProperty(Pid id) const
{
    if (id == Pid::ENDINGS) {
        // Endings are kept in the volta itself, not in the base class property set.
        return m_endings;
    }
    return TextLineBase::getProperty(id);
}

bool Volta::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::ENDINGS) {
        // Any value that is not an int vector clears the endings.
        setEndings(v.type() == P_TYPE::INT_VECTOR ? v.value<std::vector<int> >() : std::vector<int>());
    } else if (!TextLineBase::setProperty(id, v)) {
        // An unknown property returns false without asking for layout.
        return false;
    }
    // Every accepted change asks for layout, since endings and line properties change how the
    // volta is drawn.
    triggerLayout();
    return true;
}

PropertyValue Volta::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::PLACEMENT: return PlacementV::ABOVE;
    case Pid::ANCHOR: return int(Anchor::MEASURE);
    case Pid::ENDINGS: return std::vector<int>();
    case Pid::LINE_VISIBLE: return true;
    case Pid::STYLE: return TextStyleType::VOLTA;
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
    case Pid::END_TEXT:
        return orva::String();
    case Pid::BEGIN_TEXT_PLACE:
    case Pid::CONTINUE_TEXT_PLACE:
    case Pid::END_TEXT_PLACE:
        return TextPlace::ABOVE;
    case Pid::BEGIN_HOOK_TYPE: return HookType::HOOK_90;
    case Pid::END_HOOK_TYPE: return HookType::NONE;
    case Pid::BEGIN_LINE_ARROW_HEIGHT:
    case Pid::BEGIN_LINE_ARROW_WIDTH:
    case Pid::BEGIN_FILLED_ARROW_HEIGHT:
    case Pid::BEGIN_FILLED_ARROW_WIDTH:
    case Pid::END_LINE_ARROW_HEIGHT:
    case Pid::END_LINE_ARROW_WIDTH:
    case Pid::END_FILLED_ARROW_HEIGHT:
    case Pid::END_FILLED_ARROW_WIDTH:
        // Volta lines draw no arrows, so every arrow size defaults to zero.
        return Spatium(0.0);
    default:
        return TextLineBase::propertyDefault(id);
    }
}
