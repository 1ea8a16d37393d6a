/*
 * Tessiva engraving library.
 */
#include "sline.h"

#include <cmath>

#include "global/log.h"

#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/rw/compat/dummyelement.h"

#include "chord.h"
#include "linesegment.h"
#include "measure.h"
#include "note.h"
#include "rootitem.h"
#include "score.h"
#include "segment.h"
#include "system.h"

using namespace tes::engraving;

// The line colour is taken from the configured default only when a configuration is available;
// otherwise it stays default-constructed. The track always starts at 0, whatever the parent.
SLine::SLine(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : Spanner(type, parent, f)
{
    if (const IEngravingConfiguration* conf = configuration()) {
        m_lineColor = conf->defaultColor();
    }
    setTrack(0);
}

// Copies the Spanner part and all six drawing attributes.
SLine::SLine(const SLine& other)
    : Spanner(other), m_lineWidth(other.m_lineWidth), m_lineColor(other.m_lineColor), m_lineStyle(other.m_lineStyle),
    m_dashLineLen(other.m_dashLineLen), m_dashGapLen(other.m_dashGapLen), m_diagonal(other.m_diagonal)
{
}

// Returning null is the base behaviour; setLen checks for it and then leaves the line without
// segments instead of adding a null segment.
LineSegment* SLine::createLineSegment(System*)
{
    LOGE() << typeName() << " makes no line segments";
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Positions of the ends
// ---------------------------------------------------------------------------------------------

orva::PointF SLine::linePos(Grip grip, System** sys) const
{
    // *sys must point to valid storage. It is written only once a measure (or, for notes, a system
    // lookup) is reached, so on the other early returns the caller's value stays untouched and the
    // point is (0, 0).
    const bool start = grip == Grip::START;
    const Score* s = score();
    switch (anchor()) {
    case Anchor::MEASURE: {
        // A measure anchor uses tick() for the start and tick2() for the end, and yields the left
        // edge of the measure holding that tick (multi-measure rests considered) at y = 0.
        const Fraction t = start ? tick() : tick2();
        Measure* m = s ? s->tick2measureMM(t) : nullptr;
        if (!m) {
            return orva::PointF();
        }
        *sys = m->system();
        return orva::PointF(m->x(), 0.0);
    }
    // For a note anchor, *sys is written even when it ends up null. The point is the note's page
    // position relative to the system, so here y can be non-zero.
    case Anchor::NOTE: {
        EngravingItem* e = start ? startElement() : endElement();
        if (!e || !e->isNote()) {
            return orva::PointF();
        }
        Note* n = static_cast<Note*>(e);
        Chord* c = n->chord();
        Segment* seg = c ? c->segment() : nullptr;
        Measure* m = seg ? seg->measure() : nullptr;
        System* system = m ? m->system() : nullptr;
        *sys = system;
        if (!system) {
            return orva::PointF();
        }
        return n->pagePos() - system->pagePos();
    }
    case Anchor::SEGMENT:
    case Anchor::CHORD: {
        Segment* seg = start ? startSegment() : endSegment();
        if (!seg) {
            return orva::PointF();
        }
        // A chord anchor accepts only chord/rest segments; a segment anchor takes any segment.
        if (anchor() == Anchor::CHORD && !seg->isChordRestType()) {
            return orva::PointF();
        }
        if (!start) {
            // The line ends before the first of the segments at its end tick.
            const bool mm = s && s->style().value(Sid::createMultiMeasureRests).value<bool>();
            // Walks back while the previous segment has the same tick. It follows the
            // multi-measure-rest chain when the style creates such rests. If two segments share
            // the end tick, x comes from the earlier one.
            for (;;) {
                Segment* prev = mm ? seg->prev1MM() : seg->prev1();
                if (!prev || prev->tick() != seg->tick()) {
                    break;
                }
                seg = prev;
            }
        }
        Measure* m = seg->measure();
        if (!m) {
            return orva::PointF();
        }
        *sys = m->system();
        // This is the segment x plus the measure x, which is system space. The end is pulled back
        // by one spatium: a segment at 10 in a measure at 100 with a spatium of 1.75 gives an end
        // x of 108.25.
        double x = seg->x() + m->x();
        if (!start) {
            x -= spatium();
        }
        return orva::PointF(x, 0.0);
    }
    }
    // Reached only for an anchor value outside the handled enumerators.
    return orva::PointF();
}

// ---------------------------------------------------------------------------------------------
// Undoable moves
// ---------------------------------------------------------------------------------------------

void SLine::undoMoveStart(const Fraction& diff)
{
    // The start moves by diff and the length shrinks by diff, so the end tick stays. For example,
    // tick 1/4 and ticks 1/2 with diff 1/4 give tick 1/2 and ticks 1/4. The two checks are
    // independent: a change that would make the tick negative or the length non-positive is
    // dropped on its own, while the other change may still apply.
    const Fraction newTick = tick() + diff;
    const Fraction newTicks = ticks() - diff;
    if (newTick.numerator() >= 0) {
        undoChangeProperty(Pid::TICK, newTick);
    }
    if (newTicks.numerator() >= 1) {
        undoChangeProperty(Pid::TICKS, newTicks);
    }
}

void SLine::undoMoveEnd(const Fraction& diff)
{
    // The length grows by diff while it stays positive. For example, ticks 1/4 with diff 1/8 gives
    // 3/8, but diff -1/2 gives -1/4, which is rejected, so the tick moves back by 1/2 instead,
    // keeping the length, if that tick is not negative.
    const Fraction newTicks = ticks() + diff;
    if (newTicks.numerator() >= 1) {
        undoChangeProperty(Pid::TICKS, newTicks);
        return;
    }
    // The end would reach the start: the whole line shifts instead.
    const Fraction newTick = tick() + diff;
    if (newTick.numerator() >= 0) {
        undoChangeProperty(Pid::TICK, newTick);
    }
}

void SLine::setLen(double l)
{
    // A line with no segments gets one made for the root item's dummy system. The system is null
    // when any link of that chain is missing.
    if (spannerSegments().empty()) {
        System* dummySystem = score() && score()->rootItem() && score()->rootItem()->dummy()
                              ? score()->rootItem()->dummy()->system() : nullptr;
        LineSegment* seg = createLineSegment(dummySystem);
        if (!seg) {
            return;
        }
        add(seg);
    }
    // Only the front segment is placed. It starts at its origin and is l long horizontally; a NaN
    // or infinite l becomes 0.
    SpannerSegment* seg = frontSegment();
    seg->setPos(orva::PointF());
    seg->setPos2(orva::PointF(std::isfinite(l) ? l : 0.0, 0.0));
}

// ---------------------------------------------------------------------------------------------
// End note guess
// ---------------------------------------------------------------------------------------------

namespace {
// The up note of a chord that has notes; null for a null chord or a chord without notes.
Note* slineTopNote(Chord* c)
{
    return c && !c->notes().empty() ? c->upNote() : nullptr;
}

// The grace chord after c in the list; null when c is not listed or is the last one.
Chord* slineNextGrace(const std::vector<Chord*>& graces, const Chord* c)
{
    auto it = std::find(graces.begin(), graces.end(), c);
    if (it == graces.end() || ++it == graces.end()) {
        return nullptr;
    }
    return *it;
}
}

Note* SLine::guessFinalNote(Note* startNote)
{
    if (!startNote) {
        return nullptr;
    }
    // The order of preference is: the next grace chord in the same group, then the main chord (for
    // grace-before), then the first grace-after of the start chord, and only then the next chord
    // in time.
    Chord* chord = startNote->chord();
    if (!chord) {
        return nullptr;
    }
    if (chord->isGraceBefore()) {
        Chord* main = chord->explicitParent() && chord->explicitParent()->isChord()
                      ? static_cast<Chord*>(chord->explicitParent()) : nullptr;
        if (!main) {
            return nullptr;
        }
        Chord* next = slineNextGrace(main->graceNotesBefore(), chord);
        return slineTopNote(next ? next : main);
    }
    if (chord->isGraceAfter()) {
        Chord* main = chord->explicitParent() && chord->explicitParent()->isChord()
                      ? static_cast<Chord*>(chord->explicitParent()) : nullptr;
        if (!main) {
            return nullptr;
        }
        if (Chord* next = slineNextGrace(main->graceNotesAfter(), chord)) {
            return slineTopNote(next);
        }
        // A grace-after chord with no later grace continues from its main chord. startNote is then
        // not among that chord's notes, so the final pick below falls back to the top index.
        chord = main;
    } else if (!chord->graceNotesAfter().empty()) {
        return slineTopNote(chord->graceNotesAfter().front());
    }

    // The chord must be a direct child of a segment and have a score before the score can be
    // searched by tick.
    if (!chord->explicitParent() || !chord->explicitParent()->isSegment() || !chord->score()) {
        return nullptr;
    }
    // The search begins where the chord ends: a chord at 1/4 lasting 1/8 looks from 3/8.
    const Fraction endTick = chord->tick() + chord->actualTicks();
    Segment* seg = chord->score()->tick2rightSegment(endTick);
    // Skips forward over segments that hold no chords or rests; running off the score gives null.
    while (seg && !seg->isChordRestType()) {
        seg = seg->next1();
    }
    if (!seg) {
        return nullptr;
    }
    Chord* target = nullptr;
    // A chord in the same track is preferred. Otherwise the first chord of the same part, in the
    // segment's element order, is taken. A rest in the own track counts as no match there.
    EngravingItem* own = seg->element(chord->track());
    if (own && own->isChord()) {
        target = static_cast<Chord*>(own);
    } else {
        const Part* part = chord->part();
        for (EngravingItem* e : seg->elist()) {
            if (e && e->isChord() && e->part() == part) {
                target = static_cast<Chord*>(e);
                break;
            }
        }
    }
    if (!target || target->notes().empty()) {
        LOGD() << "no second note for note anchored line found";
        return nullptr;
    }
    // A target with grace notes before it ends the line on the first such grace chord's top note.
    if (!target->graceNotesBefore().empty()) {
        return slineTopNote(target->graceNotesBefore().front());
    }
    const std::vector<Note*>& own_notes = chord->notes();
    auto it = std::find(own_notes.begin(), own_notes.end(), startNote);
    // Keeps the start note's index, clamped to the target's highest index. For example, the third
    // note of a three-note chord against a two-note target gives index 1. A start note not found
    // in the chord also gives the highest index.
    const size_t top = target->notes().size() - 1;
    const size_t idx = it == own_notes.end() ? top : std::min(size_t(it - own_notes.begin()), top);
    return target->notes()[idx];
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

PropertyValue SLine::getProperty(Pid id) const
{
    // The six drawing attributes are read from members; every other id is answered by Spanner.
    switch (id) {
    case Pid::COLOR:
        return m_lineColor;
    case Pid::DIAGONAL:
        return m_diagonal;
    case Pid::LINE_STYLE:
        return m_lineStyle;
    case Pid::LINE_WIDTH:
        return m_lineWidth;
    case Pid::DASH_LINE_LENGTH:
        return m_dashLineLen;
    case Pid::DASH_GAP_LENGTH:
        return m_dashGapLen;
    default:
        return Spanner::getProperty(id);
    }
}

bool SLine::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::COLOR:
        // An invalid value resets the colour to a default-constructed Color, not to the configured
        // default.
        m_lineColor = v.isValid() ? v.value<orva::Color>() : orva::Color();
        break;
    case Pid::DIAGONAL:
        m_diagonal = v.value<bool>();
        break;
    case Pid::LINE_STYLE:
        m_lineStyle = v.value<LineType>();
        break;
    case Pid::LINE_WIDTH:
        // The width accepts spatium or millimetre values. A millimetre value is divided by the
        // current spatium: 0.35 with a spatium of 1.75 gives Spatium(0.2). With a non-positive
        // spatium, or any other type, the width is left unchanged, yet the call still reports
        // success and triggers layout.
        if (v.type() == P_TYPE::SPATIUM) {
            m_lineWidth = v.value<Spatium>();
        } else if (v.type() == P_TYPE::MILLIMETRE) {
            const double sp = spatium();
            if (sp > 0.0) {
                m_lineWidth = Spatium(v.value<orva::Millimetre>().val() / sp);
            }
        }
        break;
    case Pid::DASH_LINE_LENGTH:
        m_dashLineLen = v.toReal();
        break;
    case Pid::DASH_GAP_LENGTH:
        m_dashGapLen = v.toReal();
        break;
    default:
        return Spanner::setProperty(id, v);
    }
    // Layout is triggered only for the attributes handled here; delegated ids return Spanner's
    // result directly.
    triggerLayout();
    return true;
}

PropertyValue SLine::propertyDefault(Pid id) const
{
    // For style-bound properties (flags other than NOSTYLE), the style, width and dash defaults
    // come from Spanner. The fixed fallbacks equal the member initializers.
    const bool styled = propertyFlags(id) != PropertyFlags::NOSTYLE;
    switch (id) {
    case Pid::COLOR: {
        const IEngravingConfiguration* conf = configuration();
        // The colour default ignores the styled flag and always uses the configuration, or a
        // default Color without one.
        return conf ? conf->defaultColor() : orva::Color();
    }
    case Pid::DIAGONAL:
        return false;
    case Pid::LINE_STYLE:
        return styled ? Spanner::propertyDefault(id) : PropertyValue(LineType::SOLID);
    case Pid::LINE_WIDTH:
        return styled ? Spanner::propertyDefault(id) : PropertyValue(Spatium(0.15));
    case Pid::DASH_LINE_LENGTH:
    case Pid::DASH_GAP_LENGTH:
        return styled ? Spanner::propertyDefault(id) : PropertyValue(5.0);
    default:
        return Spanner::propertyDefault(id);
    }
}
