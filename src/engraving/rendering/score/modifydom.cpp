// Makes the facts of the score model that editing leaves to layout consistent before a
// measure is laid out: cross-measure values, tremolo links, accidentals, stems, grace-chord
// tracks and the order of the segments at a measure's start. After it, the measure's model
// is ready for its layout.

#include "modifydom.h"

#include <algorithm>
#include <vector>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/undo.h"

#include "chordlayout.h"
#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
namespace modifydom_detail {
//! Calls f on every chord on the four tracks of every shown staff in the
//! measure's chord-rest segments.
template<typename F>
void forShownChords(const Measure* measure, const DomAccessor& dom, F&& f)
{
    // Staves that are missing or hidden are skipped, so their chords are never passed to f.
    for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
        const Staff* staff = dom.staff(staffIdx);
        if (!staff || !staff->show()) {
            continue;
        }
        const track_idx_t strack = staffIdx * kVoices;
        for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (track_idx_t t = strack; t < strack + kVoices; ++t) {
                EngravingItem* e = s->element(t);
                if (e && e->isChord()) {
                    f(static_cast<Chord*>(e));
                }
            }
        }
    }
}
}

// Only normal chords get the cross-measure setup; grace chords are skipped. The style flag is read
// once per measure.
void ModifyDom::setCrossMeasure(const Measure* measure, LayoutContext& ctx)
{
    if (!measure) {
        return;
    }
    const bool crossMeasureValues = ctx.conf().styleB(Sid::crossMeasureValues);
    modifydom_detail::forShownChords(measure, ctx.dom(), [&](Chord* chord) {
        if (chord->noteType() == NoteType::NORMAL) {
            ChordLayout::crossMeasureSetup(chord, crossMeasureValues, ctx);
        }
    });
}

void ModifyDom::connectTremolo(Measure* measure)
{
    if (measure) {
        measure->connectTremolo();
    }
}

void ModifyDom::cmdUpdateNotes(const Measure* measure, const DomAccessor& dom)
{
    if (!measure) {
        return;
    }
    // A trill starting in the measure knows its start chord before the chords spell their notes:
    // one the reader could not yet anchor (its chord came later) is otherwise found only by its
    // line's layout, after its ornament missed its upper and lower notes.
    const int start = measure->tick().ticks();
    const int end = (measure->tick() + measure->ticks()).ticks();
    // The query runs from start to end-1. A measure at 1920 lasting 1920 ticks searches
    // 1920..3839. Only trills that also begin inside that range and have no start element yet are
    // resolved here.
    for (const auto& iv : const_cast<SpannerMap&>(dom.spannerMap()).findOverlapping(start, end - 1)) {
        Spanner* sp = iv.value;
        if (sp && sp->type() == ElementType::TRILL && !sp->startElement() && sp->tick().ticks() >= start
            && sp->tick().ticks() < end) {
            sp->computeStartElement();
        }
    }
    for (staff_idx_t staffIdx = 0; staffIdx < dom.nstaves(); ++staffIdx) {
        const Staff* staff = dom.staff(staffIdx);
        if (!staff || !staff->show()) {
            continue;
        }
        // Each staff gets a fresh accidental state seeded from the key at the measure's start.
        // Accidentals therefore never carry over between staves or from the previous measure.
        AccidentalState as;
        as.init(staff->keySigEvent(measure->tick()));

        // A trill carried into the measure restates the accidental of its upper note.
        const int t = measure->tick().ticks();
        // Only trills on this staff that began before the measure and end after its start are
        // used. Trills that start or end exactly at the measure start are skipped.
        const auto& overlapping = const_cast<SpannerMap&>(dom.spannerMap()).findOverlapping(t, t, true);
        for (const auto& iv : overlapping) {
            const Spanner* sp = iv.value;
            if (!sp || sp->type() != ElementType::TRILL || sp->staffIdx() != staffIdx || sp->tick().ticks() == t || sp->tick2().ticks() == t) {
                continue;
            }
            const Ornament* ornament = static_cast<const Trill*>(sp)->ornament();
            const Note* above = ornament ? ornament->noteAbove() : nullptr;
            if (above && above->accidental() && ornament->showAccidental() == OrnamentShowAccidental::DEFAULT) {
                as.setForceRestateAccidental(absStep(above->tpc(), above->epitch()), true);
            }
        }

        const Part* part = staff->part();
        // Every track of the staff's part is visited, each with this staff's state and index.
        // Without a part, only the staff's own voices are visited.
        const track_idx_t startTrack = part ? part->startTrack() : staffIdx * kVoices;
        const track_idx_t endTrack = part ? part->endTrack() : startTrack + kVoices;
        for (Segment* s = measure->first(); s; s = s->next()) {
            // Segments are walked in order, so a key signature in the middle of the measure
            // re-seeds the state from its tick. Chords after it are judged against the new key.
            if (s->isType(SegmentType::KeySig)) {
                if (EngravingItem* e = s->element(staffIdx * kVoices)) {
                    if (item_cast<KeySig*>(e)) {
                        as.init(staff->keySigEvent(s->tick()));
                    }
                }
            } else if (s->isChordRestType()) {
                for (track_idx_t track = startTrack; track < endTrack; ++track) {
                    EngravingItem* e = s->element(track);
                    if (e && e->isChord()) {
                        static_cast<Chord*>(e)->cmdUpdateNotes(&as, staffIdx);
                    }
                }
            }
        }
    }
}

void ModifyDom::createStems(const Measure* measure, LayoutContext& ctx)
{
    if (!measure) {
        return;
    }
    // An existing stem is kept as it is. A stem is removed when the chord should not have one and
    // created only when it is missing.
    auto fix = [](Chord* c) {
        if (!c->shouldHaveStem()) {
            c->removeStem();
        } else if (!c->stem()) {
            c->createStem();
        }
    };
    modifydom_detail::forShownChords(measure, ctx.dom(), [&](Chord* chord) {
        // Each chord's grace chords are fixed before the chord itself.
        for (Chord* grace : chord->graceNotes()) {
            fix(grace);
        }
        fix(chord);
    });
}

void ModifyDom::setTrackForChordGraceNotes(Measure* measure, const DomAccessor& dom)
{
    if (!measure) {
        return;
    }
    // Unlike the other passes, this one covers every staff, hidden or not. Each grace chord takes
    // the track of the chord that holds it.
    const track_idx_t ntracks = dom.nstaves() * kVoices;
    for (Segment* s = measure->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (e && e->isChord()) {
                for (Chord* grace : static_cast<Chord*>(e)->graceNotes()) {
                    grace->setTrack(track);
                }
            }
        }
    }
}

namespace modifydom_detail {
//! Whether the change in s also applies where playback continues after m.
bool repeatTest(const Segment* s, const Measure* m, const Measure* n, const DomAccessor& dom)
{
    // The measure n right after the barline is removed from the targets, so only jumps back count.
    // justBefore, 1/1920 earlier, gives the value in force before the change.
    std::vector<Measure*> targets = findFollowingRepeatMeasures(m);
    targets.erase(std::remove(targets.begin(), targets.end(), n), targets.end());
    const Fraction tick = s->tick();
    const Fraction justBefore = tick - Fraction(1, 1920);
    for (const Measure* target : targets) {
        // For a clef, the test is true if on any staff the clef changes at the tick and equals the
        // clef at the target's start. Otherwise the next target is tried.
        if (s->isType(SegmentType::Clef)) {
            for (staff_idx_t i = 0; i < dom.nstaves(); ++i) {
                const Staff* staff = dom.staff(i);
                const ClefTypeList at = staff->clefType(tick);
                if (!(at == staff->clefType(justBefore)) && at == staff->clefType(target->tick())) {
                    return true;
                }
            }
            continue;
        }
        // Time and key signatures are read from staff 0 only, and the first remaining target
        // decides the result.
        const Staff* staff = dom.staff(0);
        if (!staff) {
            return false;
        }
        if (s->isType(SegmentType::TimeSig)) {
            const TimeSig* at = staff->timeSig(tick);
            const TimeSig* there = staff->timeSig(target->tick());
            const TimeSig* before = staff->timeSig(justBefore);
            if (!at || !there || !before || at->sig() == before->sig()) {
                return false;
            }
            return at->sig() == there->sig();
        }
        if (s->isType(SegmentType::KeySig)) {
            const Key at = staff->key(tick);
            return at != staff->key(justBefore) && at == staff->key(target->tick());
        }
        return false;
    }
    return false;
}

//! The barline position of the first clef in the segment that is not automatic;
//! AUTO when every clef is automatic.
ClefToBarlinePosition clefPosition(const Segment* s)
{
    // Null entries and non-clef elements are skipped. The first clef whose position is not AUTO
    // wins, in element-list order.
    for (EngravingItem* e : s->elist()) {
        if (e && e->isClef()) {
            const ClefToBarlinePosition p = static_cast<const Clef*>(e)->clefToBarlinePos();
            if (p != ClefToBarlinePosition::AUTO) {
                return p;
            }
        }
    }
    return ClefToBarlinePosition::AUTO;
}

void moveSegment(Segment* s, Measure* target, const Fraction& rtick, bool endOfMeasureChange, LayoutContext& ctx)
{
    // Both the end-of-measure flag and the move to the new parent go through undo, in that order.
    s->undoChangeProperty(Pid::END_OF_MEASURE_CHANGE, endOfMeasureChange);
    ctx.dom().undo(new ChangeSegmentParent(s, target, rtick));
}

//! The measure of a multimeasure rest that the barline side stands in: the last covered
//! measure before the barline, the first after it; null for an ordinary measure.
Measure* restLast(const Measure* m)
{
    return m->isMMRest() ? m->mmRestLast() : nullptr;
}

Measure* restFirst(const Measure* m)
{
    return m->isMMRest() ? m->mmRestFirst() : nullptr;
}

//! Keeps the measures under multimeasure rests in step with a segment that moved across
//! the barline from one side to the other. A replacement measure is not part of the
//! score's measure list: a change moved into or out of it must also reach the covered
//! measure, or it is lost once the rests are gone.
//!  - from: the side the segment left, to: the side it reached (m or n of the barline);
//!  - fromMirror: the covered measure of `from` that holds the twin of the segment;
//!  - toMirror: the covered measure of `to` that must hold it now.
void mirrorMove(const Segment* moved, const Fraction& oldTick, Measure* from, Measure* to, Measure* fromMirror,
                  Measure* toMirror, bool atEnd, LayoutContext& ctx)
{
    const SegmentType type = moved->segmentType();
    // This branch runs when the segment left a rest that covers a distinct measure. The twin at
    // the old tick is re-flagged and moved into toMirror, at its end or at 0. If the destination
    // has no covered measure, the twin is removed.
    if (fromMirror && fromMirror != from) {
        if (Segment* twin = fromMirror->findSegment(type, oldTick)) {
            twin->undoChangeProperty(Pid::END_OF_MEASURE_CHANGE, atEnd);
            if (toMirror) {
                ctx.dom().undo(new ChangeSegmentParent(twin, toMirror, atEnd ? toMirror->ticks() : Fraction(0, 1)));
            } else {
                ctx.mutDom().doUndoRemoveElement(twin);
            }
        }
        return;
    }
    // Nothing is mirrored when the segment left a rest, when the destination has no separate
    // covered measure, or when the destination is ordinary.
    if (from->isMMRest() || !toMirror || toMirror == to) {
        return;
    }
    Segment* target = toMirror->undoGetSegmentR(type, atEnd ? toMirror->ticks() : Fraction(0, 1));
    target->undoChangeProperty(Pid::END_OF_MEASURE_CHANGE, atEnd);
    // The first track of each staff is copied into the covered measure. Generated elements get
    // plain clones and the others get linked clones. A track already filled in the target is left
    // as it is.
    for (track_idx_t track = 0; track < ctx.dom().ntracks(); track += kVoices) {
        EngravingItem* e = moved->element(track);
        if (!e || target->element(track)) {
            continue;
        }
        EngravingItem* copy = e->generated() ? e->clone() : e->linkedClone();
        copy->setGenerated(e->generated());
        copy->setParent(target);
        copy->setTrack(track);
        ctx.mutDom().doUndoAddElement(copy);
    }
}
}

void ModifyDom::sortMeasureSegments(Measure* measure, LayoutContext& ctx)
{
    if (!measure) {
        return;
    }
    // The barline considered is the one after the multimeasure rest covering measure, if any. It
    // returns early when the next item is not a Measure.
    Measure* m = measure->coveringMMRestOrThis();
    if (!m) {
        return;
    }
    MeasureBase* nmb = m->nextMM();
    if (!nmb || !nmb->isMeasure()) {
        return;
    }
    Measure* n = static_cast<Measure*>(nmb);
    const DomAccessor& dom = ctx.dom();
    const bool before = (m->repeatEnd() && ctx.conf().styleB(Sid::changesBeforeBarlineRepeats))
                        || (m->repeatJump() && ctx.conf().styleB(Sid::changesBeforeBarlineOtherJumps));
    const bool clefsBeforeRepeats = ctx.conf().styleB(Sid::placeClefsBeforeRepeats);

    std::vector<Segment*> toRemove;
    std::vector<Segment*> toNext;
    std::vector<Segment*> toPrev;

    const Fraction mEnd = m->endTick();
    for (Segment* s = m->first(); s; s = s->next()) {
        // Only non-chord-rest segments exactly at m's end tick are considered.
        if (s->isChordRestType() || s->tick() != mEnd) {
            continue;
        }
        if (s->isType(SegmentType::Clef)) {
            const ClefToBarlinePosition p = modifydom_detail::clefPosition(s);
            // An AFTER clef always moves on. An AUTO clef at a repeat end stays before the barline
            // only when before or the repeat test holds and clefsBeforeRepeats is set. In every
            // other AUTO case it moves to n.
            if (p == ClefToBarlinePosition::AFTER) {
                toNext.push_back(s);
            } else if (p == ClefToBarlinePosition::AUTO && m->repeatEnd()) {
                if (before || modifydom_detail::repeatTest(s, m, n, dom)) {
                    if (!clefsBeforeRepeats) {
                        toNext.push_back(s);
                    }
                } else {
                    toNext.push_back(s);
                }
            }
        } else if (s->isType(SegmentType::TimeSig | SegmentType::KeySig)) {
            // Header and trailer signatures stay. A signature also stays when before is set and
            // the repeat test holds. Otherwise it moves to n, or is removed if n already starts
            // with the same type.
            if (s->header() || s->trailer() || (before && modifydom_detail::repeatTest(s, m, n, dom))) {
                continue;
            }
            if (n->findSegmentR(s->segmentType(), Fraction(0, 1))) {
                toRemove.push_back(s);
            } else {
                toNext.push_back(s);
            }
        }
    }

    const Fraction nStart = n->tick();
    for (Segment* s = n->first(); s; s = s->next()) {
        if (s->isChordRestType() || s->tick() != nStart) {
            continue;
        }
        // A BEFORE clef always moves back. An AUTO clef moves back when there is no repeat end, or
        // when before and the repeat test hold. Otherwise it moves back only when
        // clefsBeforeRepeats is set.
        if (s->isType(SegmentType::Clef)) {
            const ClefToBarlinePosition p = modifydom_detail::clefPosition(s);
            if (p == ClefToBarlinePosition::BEFORE) {
                toPrev.push_back(s);
            } else if (p == ClefToBarlinePosition::AUTO) {
                if (!m->repeatEnd()) {
                    toPrev.push_back(s);
                } else if (!before || !modifydom_detail::repeatTest(s, m, n, dom)) {
                    if (clefsBeforeRepeats) {
                        toPrev.push_back(s);
                    }
                } else {
                    toPrev.push_back(s);
                }
            }
        } else if (s->isType(SegmentType::TimeSig | SegmentType::KeySig)) {
            // A signature at n's start moves back only when before and the repeat test hold. It is
            // removed instead if m already ends with one.
            if (s->header() || s->trailer() || !before || !modifydom_detail::repeatTest(s, m, n, dom)) {
                continue;
            }
            if (m->findSegmentR(s->segmentType(), m->ticks())) {
                toRemove.push_back(s);
            } else {
                toPrev.push_back(s);
            }
        }
    }

    if (toRemove.empty() && toNext.empty() && toPrev.empty()) {
        return;
    }

    for (Segment* s : toRemove) {
        Measure* owner = s->measure();
        Segment* mirror = nullptr;
        if (owner && owner->isMMRest()) {
            // A removed segment inside a rest also loses its twin in the covered measure. That is
            // the first covered measure for a segment at the rest's start and the last one
            // otherwise.
            Measure* under = s->rtick().numerator() == 0 ? owner->mmRestFirst() : owner->mmRestLast();
            if (under && under != owner) {
                mirror = under->findSegment(s->segmentType(), s->tick());
            }
        }
        ctx.mutDom().doUndoRemoveElement(s);
        if (mirror) {
            ctx.mutDom().doUndoRemoveElement(mirror);
        }
    }
    Measure* mLast = modifydom_detail::restLast(m);
    Measure* nFirst = modifydom_detail::restFirst(n);
    for (Segment* s : toNext) {
        // The old tick is read before the move, because mirrorMove finds the twin by it.
        const Fraction oldTick = s->tick();
        modifydom_detail::moveSegment(s, n, Fraction(0, 1), false, ctx);
        modifydom_detail::mirrorMove(s, oldTick, m, n, mLast, nFirst, false, ctx);
    }
    for (Segment* s : toPrev) {
        const Fraction oldTick = s->tick();
        modifydom_detail::moveSegment(s, m, m->ticks(), true, ctx);
        modifydom_detail::mirrorMove(s, oldTick, n, m, nFirst, mLast, true, ctx);
    }

    m->checkEndOfMeasureChange();
    if (mLast) {
        mLast->checkEndOfMeasureChange();
    }
    if (nFirst) {
        nFirst->checkEndOfMeasureChange();
    }
    // The begin segments of n, of its first covered measure, and of the first measure when m
    // follows it directly are re-added so they are in order again.
    removeAndAddBeginSegments(n);
    if (n->isMMRest() && n->mmRestFirst() && n->mmRestFirst() != n) {
        removeAndAddBeginSegments(n->mmRestFirst());
    }
    Measure* first = ctx.mutDom().firstMeasure();
    if (first && m->prevMeasure() == first) {
        removeAndAddBeginSegments(first);
    }
}

void ModifyDom::removeAndAddBeginSegments(Measure* measure)
{
    if (!measure) {
        return;
    }
    std::vector<Segment*> begin;
    // Every segment at the measure's start except chord-rests and end bar lines is collected
    // first. All of them are then removed before any is re-added, so each add() inserts into a
    // measure free of them.
    for (Segment* s = measure->first(); s && s->rtick().numerator() == 0; s = s->next()) {
        if (!s->isChordRestType() && !s->isEndBarLineType()) {
            begin.push_back(s);
        }
    }
    for (Segment* s : begin) {
        measure->remove(s);
    }
    for (Segment* s : begin) {
        measure->add(s);
    }
}
}
