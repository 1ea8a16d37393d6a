// Removing music through undo: runs of measures, the chords and rests of a track range, tuplets
// with their content, and the rests that fill the time left behind.

#include <algorithm>
#include <set>
#include <vector>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/part.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// True only for the chord-and-rest kinds that removeChordRest handles: chords, rests, measure
// rests and measure repeats. A null item gives false, so cmdDeleteTuplet sends every other
// element, such as a nested tuplet, to its other branch.
bool ermIsCrType(const EngravingItem* e)
{
    return e && (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat());
}

// The last chord or rest of a tuplet, through nested tuplets.
DurationElement* ermLastInTuplet(const Tuplet* t)
{
    DurationElement* last = t && !t->elements().empty() ? t->elements().back() : nullptr;
    // Each nested tuplet is entered through its last element. For a quintuplet ending in a
    // triplet, the result is the triplet's last chord or rest. An empty tuplet at any level yields
    // null.
    while (last && last->isTuplet()) {
        const Tuplet* nt = static_cast<const Tuplet*>(last);
        last = nt->elements().empty() ? nullptr : nt->elements().back();
    }
    return last;
}
}

// ---------------------------------------------------------------------------------------------
// Measures
// ---------------------------------------------------------------------------------------------

void Score::undoRemoveMeasures(Measure* m1, Measure* m2, bool preserveTies, bool moveStaffTypeChanges)
{
    // With either end null the call asserts and returns before anything is changed.
    ON_ASSERT_FAILED(m1 && m2) {
        return;
    }
    const Fraction startTick = m1->tick();
    // The run covers ticks from m1's start up to, but not including, m2's end; the tie and spanner
    // tests below use these two bounds.
    const Fraction endTick = m2->endTick();
    // Spanners anchored on notes in the run that reach outside it. Each is listed once, so it is
    // removed only once even when more than one note leads to it.
    std::vector<Spanner*> crossing;
    auto collect = [&crossing](Spanner* sp) {
        if (std::find(crossing.begin(), crossing.end(), sp) == crossing.end()) {
            crossing.push_back(sp);
        }
    };

    // An empty measure has no segments: the walk starts at the first segment of the run.
    Segment* stop = m2->last();
    Segment* s = nullptr;
    // Takes the first segment of the first measure in m1..m2 that has any; the loop ends after m2
    // is tried.
    for (Measure* m = m1; !s && m; m = m == m2 ? nullptr : m->nextMeasure()) {
        s = m->first();
    }
    // next1 crosses measure boundaries. The walk ends at m2's last segment, which it does not
    // examine, at endTick, or when the segment chain runs out.
    for (; s && s != stop && s->tick() < endTick; s = s->next1()) {
        if (!s->isChordRestType()) {
            continue;
        }
        // Taken one at a time: a removal changes the list.
        while (!s->annotations().empty()) {
            EngravingItem* a = s->annotations().back();
            const size_t before = s->annotations().size();
            undoRemoveElement(a);
            if (s->annotations().size() >= before) {
                break;   // not removable here: do not loop
            }
        }
        // Every track of the score is scanned, not just one staff.
        for (track_idx_t track = 0; track < ntracks(); ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            for (Note* n : static_cast<Chord*>(e)->notes()) {
                // A tie coming in from a note before the run: preserveTies keeps it on its start
                // note and clears its end note; otherwise the whole tie is removed.
                Tie* back = n->tieBackNonPartial();
                if (back && back->startNote() && back->startNote()->chord()
                    && back->startNote()->chord()->tick() < startTick) {
                    if (preserveTies) {
                        undo(new ChangeSpannerElements(back, back->startNote(), nullptr));
                    } else {
                        undoRemoveElement(back);
                    }
                }
                Tie* fwd = n->tieForNonPartial();
                // Ties going out to a note at or after endTick are removed whatever preserveTies
                // says.
                if (fwd && fwd->endNote() && fwd->endNote()->chord() && fwd->endNote()->chord()->tick() >= endTick) {
                    undoRemoveElement(fwd);
                }
                // Spanners that end on this note but start before the run, then below those that
                // start here and end at or past endTick, are only collected. They are removed
                // after the walk, so the note's spanner lists are not changed while they are being
                // iterated.
                for (Spanner* sp : n->spannerBack()) {
                    if (sp->tick() < startTick) {
                        collect(sp);
                    }
                }
                for (Spanner* sp : n->spannerFor()) {
                    if (sp->tick2() >= endTick) {
                        collect(sp);
                    }
                }
            }
        }
    }
    // A null segment while stop exists means the next1 chain ended before reaching m2's last
    // segment.
    if (!s && stop) {
        LOGE() << "Missing segments detected while deleting measures " << m1->no() << " to " << m2->no()
               << ". This score (" << name() << ") is corrupted. Continuing without deleting measure contents.";
    }
    for (Spanner* sp : crossing) {
        undoRemoveElement(sp);
    }
    // Staff type changes inside m1..m2 are removed from a local ElementList, in reverse order,
    // before RemoveMeasures runs; the same flag is passed on to that command.
    if (moveStaffTypeChanges) {
        const Measure* after = m2->nextMeasure();
        for (Measure* m = m1; m && m != after; m = m->nextMeasure()) {
            const ElementList el = m->el();
            for (auto it = el.rbegin(); it != el.rend(); ++it) {
                if ((*it)->type() == ElementType::STAFFTYPE_CHANGE) {
                    undoRemoveElement(*it);
                }
            }
        }
    }
    // System locks touching the run are taken away before the measures themselves leave the score.
    EditSystemLocks::removeSystemLocksOnRemoveMeasures(this, m1, m2);
    undo(new RemoveMeasures(m1, m2, moveStaffTypeChanges));
}

// ---------------------------------------------------------------------------------------------
// Tuplets and track ranges
// ---------------------------------------------------------------------------------------------

void Score::cmdDeleteTuplet(Tuplet* tuplet, bool replaceWithRest)
{
    // A null tuplet is ignored.
    if (!tuplet) {
        return;
    }
    // Read before its content goes: the last removal may take the tuplet with it.
    const Fraction tick = tuplet->tick();
    const track_idx_t track = tuplet->track();
    const Fraction len = tuplet->ticks();
    Tuplet* parentTuplet = tuplet->tuplet();
    // A local vector, because removing content shrinks the tuplet's own element list during the
    // loop.
    const std::vector<DurationElement*> elements = tuplet->elements();
    for (DurationElement* de : elements) {
        if (ermIsCrType(de)) {
            removeChordRest(static_cast<ChordRest*>(de), true);
        } else if (de->isTuplet()) {
            // Nested tuplets are emptied without rests of their own; the outermost call fills the
            // whole span once.
            cmdDeleteTuplet(static_cast<Tuplet*>(de), false);
        }
    }
    if (replaceWithRest) {
        // Rests fill the tuplet's full length at its start tick. They are placed in the parent
        // tuplet, if any, so a deleted inner tuplet leaves rests inside the outer one.
        setRests(tick, track, len, true, parentTuplet, true);
    }
}

// Removes what the filter accepts on one track from startSeg up to endTick, fills removed time
// with rests and appends those rests to crsToSelect. Tuplets that cannot go whole are handled by a
// recursive call with currentTuplet set to them.
void Score::deleteRangeAtTrack(std::vector<ChordRest*>& crsToSelect, track_idx_t track, Segment* startSeg,
                               const Fraction& endTick, Tuplet* currentTuplet, const SelectionFilter& filter,
                               bool hasMultiNoteChords)
{
    // The walk starts at the first chord-rest segment holding something on this track; with none,
    // nothing changes.
    Segment* first = startSeg;
    while (first && !(first->isChordRestType() && first->element(track))) {
        first = first->next1();
    }
    if (!first) {
        return;
    }
    // gapStart and gapLen describe removed time not yet refilled. Example: two selected quarter
    // rests at tick 0 and 1/4 are removed, then a kept chord ends at 3/4. gapLen reaches 2/4,
    // flushAt(3/4) writes rests for 2/4 at tick 0, and a new gap starts at 3/4.
    Fraction gapStart = first->tick();
    Fraction gapLen(0, 1);
    auto flushAt = [&](const Fraction& nextStart) {
        // A zero-length gap writes no rests but still moves gapStart.
        if (gapLen.numerator() != 0) {
            const std::vector<Rest*> rests = setRests(gapStart, track, gapLen, currentTuplet == nullptr, currentTuplet, true);
            crsToSelect.insert(crsToSelect.end(), rests.begin(), rests.end());
        }
        gapStart = nextStart;
        gapLen = Fraction(0, 1);
    };
    // Null items and items the filter rejects stay in the score.
    auto removeIfAccepted = [&](EngravingItem* x) {
        if (x && filter.canSelect(x)) {
            undoRemoveElement(x);
        }
    };

    for (Segment* s = first; s && s->tick() < endTick;) {
        EngravingItem* e = s->element(track);
        // Read before any removal, because deleting the item may take s out of the segment list.
        Segment* next = s->next1();
        if (!e) {
            s = next;
            continue;
        }
        // Bar lines, signatures and time ticks stay. Breaths go through deleteItem. Items in any
        // other non-chord-rest segment go through undoRemoveElement. None of these add to the gap.
        switch (s->segmentType()) {
        case SegmentType::KeySig:
        case SegmentType::TimeSig:
        case SegmentType::TimeTick:
        case SegmentType::BeginBarLine:
        case SegmentType::StartRepeatBarLine:
        case SegmentType::BarLine:
        case SegmentType::EndBarLine:
            s = next;
            continue;
        case SegmentType::ChordRest:
            break;
        case SegmentType::Breath:
            deleteItem(e);
            s = next;
            continue;
        default:
            undoRemoveElement(e);
            s = next;
            continue;
        }
        ChordRest* cr = static_cast<ChordRest*>(e);
        if (e->isMeasureRepeat()) {
            // Deleting it as an item also clears the group's repeat counts and no-break marks;
            // a measure rest takes its place.
            flushAt(cr->tick() + cr->actualTicks());
            deleteItem(e);
            s = next;
            continue;
        }
        Tuplet* t = cr->tuplet();
        if (t && t != currentTuplet) {
            // Climbs to the outermost tuplet still below currentTuplet. Example: with
            // currentTuplet null, a chord in a triplet inside a quintuplet leads to the
            // quintuplet.
            while (t->tuplet() && t->tuplet() != currentTuplet) {
                t = t->tuplet();
            }
            DurationElement* last = ermLastInTuplet(t);
            // If the tuplet has no final chord or rest, the walk stops here and only the pending
            // gap is filled.
            ON_ASSERT_FAILED(last && last->isChordRest()) {
                break;
            }
            Segment* afterTuplet = static_cast<ChordRest*>(last)->segment();
            afterTuplet = afterTuplet ? afterTuplet->next1() : nullptr;
            // When the filter accepts the whole tuplet, its full length joins the gap and it is
            // deleted without rests. Otherwise its inside is processed recursively up to the
            // tuplet's end or endTick, whichever is earlier, and the gap restarts after the
            // tuplet.
            if (filter.canSelectTuplet(t, cr->tick(), endTick, hasMultiNoteChords)) {
                gapLen += t->ticks();
                cmdDeleteTuplet(t, false);
            } else {
                const Fraction tEnd = t->tick() + t->actualTicks();
                deleteRangeAtTrack(crsToSelect, track, s, std::min(tEnd, endTick), t, filter, hasMultiNoteChords);
                flushAt(tEnd);
            }
            // The walk resumes after the tuplet's last chord or rest; a null segment ends it.
            s = afterTuplet;
            continue;
        }
        // Anchored items are removed one by one through the filter. A grace chord loses its own
        // anchored items and those of its notes before the filter decides on the chord itself.
        for (EngravingItem* a : collectElementsAnchoredToChordRest(cr)) {
            if (!a->isChord()) {
                removeIfAccepted(a);
                continue;
            }
            Chord* grace = static_cast<Chord*>(a);
            // A non-grace chord among the anchored items is left alone.
            ON_ASSERT_FAILED(grace->isGrace()) {
                continue;
            }
            for (EngravingItem* x : collectElementsAnchoredToChordRest(grace)) {
                removeIfAccepted(x);
            }
            for (Note* n : grace->notes()) {
                for (EngravingItem* x : collectElementsAnchoredToNote(n, true, false)) {
                    removeIfAccepted(x);
                }
            }
            removeIfAccepted(grace);
        }
        // Rests are removed only when selected; the filter is not consulted. A kept rest ends the
        // gap at its own end.
        if (cr->isRest() || cr->isMMRest()) {
            if (cr->selected()) {
                gapLen += cr->ticks();
                removeChordRest(cr, true);
            } else {
                flushAt(cr->tick() + cr->actualTicks());
            }
            s = next;
            continue;
        }
        Chord* chord = static_cast<Chord*>(cr);
        // A local vector, because removing notes changes the chord's note list.
        const std::vector<Note*> notes = chord->notes();
        std::vector<Note*> marked;
        for (size_t i = 0; i < notes.size(); ++i) {
            if (filter.canSelectNoteIdx(i, notes.size(), hasMultiNoteChords)) {
                marked.push_back(notes[i]);
                continue;
            }
            for (EngravingItem* x : collectElementsAnchoredToNote(notes[i], true, false)) {
                if (!filter.canSelect(x)) {
                    continue;
                }
                // For notes that stay, accepted non-spanners, laissez vibrer and partial ties go
                // at once. Other spanners go only if noteAnchoredSpannerIsInRange accepts them for
                // this chord's tick and endTick.
                const bool atOnce = !x->isSpanner() || x->isLaissezVib() || x->type() == ElementType::PARTIAL_TIE;
                if (atOnce || noteAnchoredSpannerIsInRange(static_cast<Spanner*>(x), cr->tick(), endTick)) {
                    undoRemoveElement(x);
                }
            }
        }
        // Only when every note is accepted does the whole chord go and join the gap. Otherwise
        // accepted notes are removed one at a time and the chord keeps its time. A chord with no
        // notes is always kept.
        if (!notes.empty() && marked.size() == notes.size()) {
            gapLen += cr->ticks();
            removeChordRest(cr, true);
        } else {
            const Fraction crEnd = cr->tick() + cr->actualTicks();
            for (Note* n : marked) {
                undoRemoveElement(n);
            }
            flushAt(crEnd);
        }
        s = next;
    }
    // Fills whatever gap is left open when the walk ends.
    flushAt(gapStart);
}

// ---------------------------------------------------------------------------------------------
// Deleting whole measures
// ---------------------------------------------------------------------------------------------

void Score::cmdRemoveEmptyTrailingMeasures()
{
    // Works on the master score when there is one, so deleteMeasures reaches every score in its
    // list. If firstTrailingMeasure is null, nothing happens.
    MasterScore* ms = masterScore();
    Score* score = ms ? static_cast<Score*>(ms) : this;
    if (Measure* m = score->firstTrailingMeasure()) {
        score->deleteMeasures(m, score->lastMeasure(), false);
    }
}

void Score::deleteMeasures(MeasureBase* mbStart, MeasureBase* mbEnd, bool preserveTies)
{
    // Null bounds assert and return with nothing changed.
    ON_ASSERT_FAILED(mbStart && mbEnd) {
        return;
    }
    Score* score = this;
    score->selection().deselectAll();
    // The range may begin or end with frames: the measures inside it carry the music, the
    // frames at its edges are taken out of this score on their own.
    Measure* first = nullptr;
    Measure* last = nullptr;
    // first and last are the first and last real measures between mbStart and mbEnd inclusive;
    // frames are skipped.
    for (MeasureBase* mb = mbStart; mb; mb = mb == mbEnd ? nullptr : mb->next()) {
        if (mb->isMeasure()) {
            first = first ? first : static_cast<Measure*>(mb);
            last = static_cast<Measure*>(mb);
        }
    }
    // Read before any removal, because RemoveMeasures unlinks the bases it takes out.
    MeasureBase* leadEnd = first ? first->prev() : nullptr;
    MeasureBase* trailStart = last ? last->next() : nullptr;
    if (!first) {
        // Frames only: no time goes.
        score->undo(new RemoveMeasures(mbStart, mbEnd, false));
        return;
    }
    // Frames after the last measure, then frames before the first one, are removed without any
    // shift in time.
    if (mbEnd != last && trailStart) {
        score->undo(new RemoveMeasures(trailStart, mbEnd, false));
    }
    if (mbStart != first && leadEnd) {
        score->undo(new RemoveMeasures(mbStart, leadEnd, false));
    }
    // For a multimeasure rest, the last measure it stands for becomes the end of the run.
    if (last->isMMRest()) {
        if (Measure* ml = last->mmRestLast()) {
            last = ml;
        }
    }
    if (!preserveTies) {
        score->reconnectSlurs(first, last);
    }

    // The last time signature the run sets up on each staff, and the key in force at its end.
    const size_t staves = score->nstaves();
    std::vector<TimeSig*> lastTimeSigs(staves, nullptr);
    size_t served = 0;
    // Walks back from last to first and keeps, per staff, the latest time signature found at a
    // measure's start on that staff's first voice track. The walk stops early once every staff has
    // one.
    for (Measure* m = last; m && served < staves; m = m == first ? nullptr : m->prevMeasure()) {
        Segment* seg = m->findSegment(SegmentType::TimeSig, m->tick());
        for (staff_idx_t i = 0; seg && i < staves; ++i) {
            EngravingItem* e = lastTimeSigs[i] ? nullptr : seg->element(i * kVoices);
            if (e && e->isTimeSig()) {
                lastTimeSigs[i] = static_cast<TimeSig*>(e);
                ++served;
            }
        }
    }
    std::vector<KeySigEvent> endKeys;
    endKeys.reserve(staves);
    for (staff_idx_t i = 0; i < staves; ++i) {
        // The key in force at the start of the run's last measure, one entry per staff, read
        // before anything is removed.
        endKeys.push_back(score->staff(i)->keySigEvent(last->tick()));
    }

    const Fraction t1 = first->tick();
    const Fraction t2 = last->tick();
    // Example: deleting two 4/4 measures starting at tick 0 gives t1 = 0, t2 = 4/4 and len = 8/4;
    // undoInsertTime(0, -8/4) later pulls the following music back.
    const Fraction len = last->endTick() - t1;
    MasterScore* ms = score->masterScore();
    const std::vector<Score*> scores = ms ? ms->scoreList() : std::vector<Score*> { score };
    for (Score* sc : scores) {
        // Measures are looked up by tick in each score, since every score has its own measures. A
        // score missing either tick is skipped.
        Measure* m1 = sc->tick2measure(t1);
        Measure* m2 = sc->tick2measure(t2);
        if (!m1 || !m2) {
            continue;
        }
        Measure* before = m1->prevMeasure();
        sc->undoRemoveMeasures(m1, m2, preserveTies, true);
        for (TessivaView* v : sc->getViewers()) {
            v->adjustCanvasPosition(before ? static_cast<EngravingItem*>(before) : sc->firstMeasure(), -1);
        }
        // The measure that now follows the removed run, or the score's first measure when the run
        // began it.
        Measure* next = before ? before->nextMeasure() : sc->firstMeasure();
        if (!next) {
            continue;
        }
        // The removed run's last signature goes on where the next measure has none of its own.
        for (staff_idx_t i = 0; i < sc->nstaves() && i < staves; ++i) {
            TimeSig* src = lastTimeSigs[i];
            if (!src) {
                continue;
            }
            Segment* ts = next->findSegment(SegmentType::TimeSig, next->tick());
            if (ts && ts->element(i * kVoices)) {
                continue;
            }
            // After an earlier measure, the signature is restored only when the one in force there
            // differs from it. A missing in-force signature also skips the staff. At the start of
            // the score it is always restored.
            if (before) {
                const TimeSig* inForce = score->staff(i)->timeSig(before->tick());
                if (!inForce || inForce->sig().identical(src->sig())) {
                    continue;
                }
            }
            Segment* seg = next->undoGetSegment(SegmentType::TimeSig, next->tick());
            TimeSig* nts = Factory::createTimeSig(seg);
            nts->setFrom(src);
            const Fraction nominal = next->timesig();
            // Stretch is the restored signature over the next measure's nominal one. For example,
            // 2/4 over a nominal 4/4 gives 1/2. A zero numerator leaves the stretch untouched.
            if (nominal.numerator() > 0) {
                nts->setStretch((src->sig() / nominal).reduced());
            }
            nts->setScore(sc);
            nts->setTrack(i * kVoices);
            nts->setParent(seg);
            sc->undoAddElement(nts);
        }
        // At the start of the score the key the run ended in goes on.
        if (before) {
            continue;
        }
        Segment* ks = next->undoGetSegment(SegmentType::KeySig, next->tick());
        bool hasKey = false;
        for (EngravingItem* e : ks->elist()) {
            hasKey = hasKey || (e && e->isKeySig() && !e->generated());
        }
        // Any user-placed key signature at the new first measure stops every key from being set.
        if (hasKey) {
            continue;
        }
        const bool concert = sc->style().value(Sid::concertPitch).value<bool>();
        for (staff_idx_t i = 0; i < sc->nstaves(); ++i) {
            Staff* st = sc->staff(i);
            KeySigEvent ev;
            // Drum staves get a custom C key with no mode rather than the run's end key.
            if (st->isDrumStaff(Fraction(0, 1))) {
                ev.setConcertKey(Key::C);
                ev.setCustom(true);
                ev.setMode(KeyMode::NONE);
            } else if (i < endKeys.size()) {
                ev = endKeys[i];
                const Part* part = st->part();
                // When concert pitch is off and the key is not atonal, the concert key is
                // transposed by the flipped instrument interval and set as the event's key.
                if (!ev.isAtonal() && !concert && part && part->instrument(Fraction(0, 1))) {
                    Interval v = part->instrument(Fraction(0, 1))->transpose();
                    if (!v.isZero()) {
                        v.flip();
                        ev.setKey(Transpose::transposeKey(ev.concertKey(), v, part->preferSharpFlat()));
                    }
                }
            } else {
                // Staves beyond those counted in the editing score get no key.
                continue;
            }
            EngravingItem* e = ks->element(i * kVoices);
            if (e && e->isKeySig()) {
                // Layout's key signature becomes the user's, through undo: undoing the deletion
                // must give it back to layout and take the key entry out again.
                KeySig* k = static_cast<KeySig*>(e);
                if (k->generated()) {
                    sc->undo(new ChangeProperty(k, Pid::GENERATED, false, PropertyFlags::NOSTYLE));
                }
                sc->undo(new ChangeKeySig(k, ev, k->showCourtesy(), true));
            } else {
                KeySig* k = Factory::createKeySig(ks);
                k->setKeySigEvent(ev);
                k->setTrack(i * kVoices);
                k->setParent(ks);
                sc->undoAddElement(k);
            }
        }
    }
    // Time is removed once, on the editing score, after all scores have lost their measures. The
    // input segment is cleared because it may have been among them.
    score->undoInsertTime(t1, -len);
    score->inputState().setSegment(nullptr);
}
