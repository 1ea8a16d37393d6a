// Time signatures through undo: placing and removing them, and rebuilding the measures they
// govern when the measure length changes.

#include <vector>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/range.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/editing/edittremolo.h"
#include "engraving/editing/link.h"
#include "engraving/editing/measurecommands.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// True only for a non-null rest whose duration type is a whole-measure rest. A chord, any other
// item or null gives false, so callers may pass the result of findChordRest directly.
bool tsIsMeasureRest(const EngravingItem* e)
{
    return e && e->isRest() && static_cast<const Rest*>(e)->actualDurationType().type() == DurationType::V_MEASURE;
}

// Groups the slur with the hammer-on/pull-off and tapping half-slur types, so step 11 of the
// rewrite re-anchors all three in the same way.
bool tsIsSlurLike(const Spanner* sp)
{
    const ElementType t = sp->type();
    return t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR;
}

// The time-signature segments that only announce or repeat a signature.
constexpr SegmentType kTsCourtesySegments = SegmentType::TimeSigCourtesy | SegmentType::KeySigCourtesy
                                             | SegmentType::ClefRepeatCourtesy | SegmentType::KeySigRepeatCourtesy
                                             | SegmentType::TimeSigRepeatCourtesy | SegmentType::ClefRepeatStartCourtesy
                                             | SegmentType::KeySigRepeatStartCourtesy
                                             | SegmentType::TimeSigRepeatStartCourtesy;

// Gives a time signature in the score the values of ts, in the order the file keeps them.
void tsUpdateFrom(TimeSig* target, const TimeSig* ts, bool typeTwice)
{
    target->undoChangeProperty(Pid::SHOW_COURTESY_SIG, ts->showCourtesySig());
    // With typeTwice the type is set before the fraction and again after the text strings, so the
    // final type follows ts whatever the earlier changes did. Without typeTwice it is set once,
    // right after the fraction.
    if (typeTwice) {
        target->undoChangeProperty(Pid::TIMESIG_TYPE, static_cast<int>(ts->timeSigType()));
    }
    target->undoChangeProperty(Pid::TIMESIG, PropertyValue::fromValue(ts->sig()));
    if (!typeTwice) {
        target->undoChangeProperty(Pid::TIMESIG_TYPE, static_cast<int>(ts->timeSigType()));
    }
    target->undoChangeProperty(Pid::TEXT_N, ts->numeratorString());
    target->undoChangeProperty(Pid::TEXT_D, ts->denominatorString());
    if (typeTwice) {
        // Setting the strings may have reset the type.
        target->undoChangeProperty(Pid::TIMESIG_TYPE, static_cast<int>(ts->timeSigType()));
    }
    target->undoChangeProperty(Pid::TIME_SIGNATURE_STRETCH, PropertyValue::fromValue(ts->stretch()));
    target->undoChangeProperty(Pid::GROUPS, PropertyValue::fromValue(ts->groups().nodes()));
    // Every property goes through undoChangeProperty and unwinds with the command. Selection and
    // the drop-target flag are cleared directly, outside undo.
    target->setSelected(false);
    target->setFlag(ElementFlag::DROP_TARGET, false);
}

// The staves of sc a signature placed on staffIdx of the master reaches.
std::vector<staff_idx_t> tsStaffRange(Score* master, Score* sc, staff_idx_t staffIdx, bool local)
{
    std::vector<staff_idx_t> out;
    if (!local) {
        for (staff_idx_t i = 0; i < sc->nstaves(); ++i) {
            out.push_back(i);
        }
        return out;
    }
    if (sc == master) {
        if (staffIdx < sc->nstaves()) {
            out.push_back(staffIdx);
        }
        return out;
    }
    Staff* ms = master->staff(staffIdx);
    Staff* linked = ms ? ms->findLinkedInScore(sc) : nullptr;
    if (linked) {
        out.push_back(linked->idx());
    }
    return out;
}
}

// ---------------------------------------------------------------------------------------------
// Rewriting measures for a new nominal length
// ---------------------------------------------------------------------------------------------

bool Score::rewriteMeasures(Measure* fm, Measure* lm, const Fraction& ns, staff_idx_t staffIdx)
{
    // fm..lm is an inclusive range walked with nextMeasure, so lm must be reachable from fm. ns is
    // the new nominal length, and a non-positive numerator or denominator is refused before any
    // change.
    ON_ASSERT_FAILED(fm && lm && ns.numerator() > 0 && ns.denominator() > 0) {
        return false;
    }

    if (staffIdx != orva::nidx) {
        // A local signature: the measures keep their length; the staff's measure rests stand
        // for the new local length. Anything but measure rests refuses.
        const track_idx_t strack = staffIdx * kVoices;
        // Every voice of the staff is checked, and each measure rest gets DURATION ns. The first
        // other element returns false, leaving the rests changed so far inside the undo macro for
        // the caller to unwind.
        for (Measure* m = fm; m; m = m == lm ? nullptr : m->nextMeasure()) {
            for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                for (track_idx_t t = strack; t < strack + kVoices; ++t) {
                    EngravingItem* e = s->element(t);
                    if (!e) {
                        continue;
                    }
                    if (!tsIsMeasureRest(e)) {
                        return false;
                    }
                    e->undoChangeProperty(Pid::DURATION, PropertyValue::fromValue(ns));
                }
            }
        }
        return true;
    }

    // 1. What must be dropped or re-attached afterwards.
    struct TremoloRecord {
        Fraction chord1Tick;
        Fraction chord2Tick;
        TremoloTwoChord* tremolo = nullptr;
        track_idx_t track = 0;
    };
    std::vector<TremoloRecord> tremolos;
    std::vector<Segment*> dropSegments;
    // Stays true only while every measure in the range is a full-measure rest; it decides whether
    // step 2 checks for local signatures.
    bool allRests = true;
    for (Measure* m = fm; m; m = m == lm ? nullptr : m->nextMeasure()) {
        allRests = allRests && m->isFullMeasureRest();
        for (Segment* s = m->first(); s; s = s->next()) {
            // End-of-measure signature changes inside the range are removed before the copy, so
            // they do not travel into the rebuilt measures.
            if (s->segmentType() == SegmentType::TimeSig && s->endOfMeasureChange()) {
                dropSegments.push_back(s);
            } else if (s->isChordRestType()) {
                for (track_idx_t t = 0; t < ntracks(); ++t) {
                    EngravingItem* e = s->element(t);
                    if (!e || !e->isChord()) {
                        continue;
                    }
                    Chord* c = static_cast<Chord*>(e);
                    TremoloTwoChord* tr = c->tremoloTwoChord();
                    // The check tr->chord2() != c records each tremolo once, from its first chord.
                    // A tremolo whose second chord has no segment is not recorded.
                    if (tr && tr->chord2() != c && tr->chord2() && tr->chord2()->segment()) {
                        tremolos.push_back({ c->tick(), tr->chord2()->segment()->tick(), tr, t });
                    }
                }
            }
        }
    }

    // 2. A local signature inside the range: only empty music may be redistributed.
    if (!allRests) {
        for (Measure* m = fm; m; m = m == lm ? nullptr : m->nextMeasure()) {
            for (staff_idx_t i = 0; i < nstaves(); ++i) {
                const Fraction st = staff(i)->timeStretch(m->tick());
                // A stretch whose numerator and denominator differ, such as 1/2, marks a local
                // signature. With real music in the range the rewrite is refused here, before
                // anything is changed.
                if (st.numerator() != st.denominator()) {
                    return false;
                }
            }
        }
    }

    // 3. and 4. Lift the music out.
    for (Segment* s : dropSegments) {
        doUndoRemoveElement(s);
    }
    // The copy runs from fm's first segment to the first segment of the measure after lm, or to
    // lm's last segment when lm ends the score.
    Measure* after = lm->nextMeasure();
    Segment* first = fm->first();
    Segment* last = after ? after->first() : lm->last();
    if (!after && (!last || last->tick() < lm->endTick())) {
        // The range ends at the segment that closes the score: without one the music of the
        // last segment would be left out of the copy and lost with the measure.
        last = lm->undoGetSegmentR(SegmentType::EndBarLine, lm->ticks());
    }
    ScoreRange range;
    range.read(first, last, true);

    // 5. and 6. How many measures of the new length hold it.
    const Fraction fmTick = fm->tick();
    const Fraction lmTick = lm->tick();
    const Fraction lmEnd = lm->endTick();
    Fraction length = range.ticks();
    // A copy of zero ticks falls back to the distance from fm to the end of the score, so n is
    // still computed from a length.
    if (length.numerator() == 0) {
        length = endTick() - fmTick;
    }
    // k = length / ns, reduced, with any negative sign moved to the numerator. Then n is k rounded
    // up: 10/4 of music in 3/4 gives k = 10/3 and n = (10 + 3 - 1) / 3 = 4 measures.
    Fraction k = (length / ns).reduced();
    if (k.denominator() < 0) {
        k = Fraction(-k.numerator(), -k.denominator());
    }
    // Ceiling division of numerator by denominator. A zero denominator yields 1, and n is clamped
    // to at least one measure.
    int n = k.denominator() ? static_cast<int>((k.numerator() + k.denominator() - 1) / k.denominator()) : 1;
    n = std::max(n, 1);
    // nd is the total length of the n new measures, and fill is the gap after the copied music. In
    // the 10/4-into-3/4 case nd = 12/4 and fill = 2/4, which range.fill pads onto the copy.
    const Fraction nd(ns.numerator() * n, ns.denominator());
    const Fraction fill = nd - length;
    if (fill.numerator() != 0) {
        range.fill(fill);
    }

    // 7. New measures in every score.
    for (Score* s : scoreList()) {
        // Each score in scoreList is rebuilt at the same ticks. A score without measures at fmTick
        // or lmTick is skipped.
        Measure* m1 = s->tick2measure(fmTick);
        Measure* m2 = s->tick2measure(lmTick);
        if (!m1 || !m2) {
            continue;
        }
        const Fraction m1Tick = m1->tick();
        const Fraction m2End = m2->endTick();
        std::vector<Spanner*> doomed;
        for (const auto& i : s->spannerMap().findOverlapping(m1Tick.ticks(), m2End.ticks())) {
            Spanner* sp = i.value;
            // Only spanners that start inside the old range are removed; one that starts earlier
            // and reaches into the range is kept.
            if (sp && sp->tick() >= m1Tick && sp->tick() < m2End) {
                doomed.push_back(sp);
            }
        }
        for (Spanner* sp : doomed) {
            s->doUndoRemoveElement(sp);
        }
        // The neighbours are read before the removal so the new chain can be spliced into the same
        // place.
        MeasureBase* before = m1->prev();
        MeasureBase* behind = m2->next();
        s->undoRemoveMeasures(m1, m2, true, true);

        Measure* firstNew = nullptr;
        Measure* lastNew = nullptr;
        Fraction t = fmTick;
        // Each new measure starts where the previous one ended, at fmTick + i * ns, and gets ns as
        // both nominal and actual length. The measures are chained by hand through setPrev and
        // setNext.
        for (int i = 0; i < n; ++i) {
            Measure* nm = Factory::createMeasure(s->rootItem()->dummy()->system());
            nm->setTick(t);
            nm->setTimesig(ns);
            nm->setTicks(ns);
            if (s->nstaves() > 0) {
                nm->createStaves(s->nstaves() - 1);
            }
            if (lastNew) {
                lastNew->setNext(nm);
                nm->setPrev(lastNew);
            } else {
                firstNew = nm;
            }
            lastNew = nm;
            t += ns;
        }
        firstNew->setPrev(before);
        lastNew->setNext(behind);
        // The spliced chain goes in as one undoable InsertMeasures step, taking the place of the
        // measures removed above.
        s->undo(new InsertMeasures(firstNew, lastNew, true));
    }

    // 8. The rounding up added time after the old range.
    if (fill.numerator() != 0) {
        // Adds fill ticks at the old end of the range, the difference between nd and the copied
        // length. lmEnd was read before the old measures were removed.
        undoInsertTime(lmEnd, fill);
    }

    // 9. and 10. The music goes back.
    if (!range.write(masterScore(), fmTick)) {
        return false;
    }
    for (Score* s : scoreList()) {
        s->connectTies(true);
    }

    // 11. Slurs hold on to the chords and rests now at their ticks.
    std::vector<Spanner*> slurs;
    // The query runs from fmTick to lmTick, the start of the old last measure. Only slurs with
    // both ends set are re-anchored.
    for (const auto& i : spannerMap().findOverlapping(fmTick.ticks(), lmTick.ticks())) {
        Spanner* sp = i.value;
        if (sp && tsIsSlurLike(sp) && sp->startElement() && sp->endElement()) {
            slurs.push_back(sp);
        }
    }
    for (Spanner* sp : slurs) {
        undo(new ChangeStartEndSpanner(sp, sp->findStartCR(), sp->findEndCR()));
    }

    // 12. Two-chord tremolos go to the chords now at their ticks.
    for (const TremoloRecord& r : tremolos) {
        // MoveTremolo finds its chords by tick and track when it runs, so it must come after the
        // write of step 9.
        undo(new MoveTremolo(r.tremolo->score(), r.chord1Tick, r.chord2Tick, r.tremolo, r.track));
    }

    // 13. Note input goes on where it was.
    if (inputState().noteEntryMode()) {
        const Fraction tick = inputState().tick();
        Segment* s = tick2segment(tick, false, SegmentType::ChordRest, false);
        // When the input tick has no chord-rest segment, the first one of its measure is used. If
        // the tick lies past every measure, the first measure is used instead, and with no measure
        // the segment becomes null.
        if (!s) {
            Measure* m = tick2measure(tick);
            if (!m) {
                m = firstMeasure();
            }
            s = m ? m->first(SegmentType::ChordRest) : nullptr;
        }
        inputState().setSegment(s);
    }
    return true;
}

bool Score::rewriteMeasures(Measure* fm, const Fraction& ns, staff_idx_t staffIdx)
{
    ON_ASSERT_FAILED(fm && ns.numerator() > 0 && ns.denominator() > 0) {
        return false;
    }
    // fm1..lm is the stretch being rewritten and m the next measure base to look at. After a
    // frame, all three move on to the measures behind it.
    Measure* fm1 = fm;
    Measure* lm = fm;
    MeasureBase* m = fm;
    Segment* p = nullptr;   // a signature change standing at the end of the measure before

    // Adds the signatures in force before the rewrite where the rewritten stretch ends.
    auto restoreTimeSigs = [&](Measure* nm, bool sectionMode) {
        if (!nm) {
            return;
        }
        Segment* s = nm->undoGetSegment(SegmentType::TimeSig, nm->tick());
        for (staff_idx_t i = 0; i < nstaves(); ++i) {
            if (staffIdx != orva::nidx && i != staffIdx) {
                continue;
            }
            const track_idx_t track = i * kVoices;
            if (s->element(track)) {
                continue;
            }
            const TimeSig* src = nullptr;
            if (p) {
                EngravingItem* e = p->element(track);
                src = e && e->isTimeSig() ? static_cast<const TimeSig*>(e) : nullptr;
            } else {
                src = staff(i)->timeSig(nm->tick());
            }
            if (!src) {
                continue;
            }
            TimeSig* copy = Factory::copyTimeSig(*src);
            if (sectionMode) {
                copy->setGenerated(false);
                copy->setShowCourtesySig(false);
            }
            copy->setScore(this);
            copy->setTrack(track);
            copy->setParent(s);
            undoAddElement(copy, true, false, nullptr);
        }
    };

    for (;;) {
        // 1. Collect the stretch the new signature governs.
        while (m && m->isMeasure() && !lm->sectionBreak()) {
            Measure* mm = static_cast<Measure*>(m);
            // A signature may also stand at the end of the previous measure. That segment is
            // remembered in p for restoreTimeSigs.
            Segment* s = mm->findSegmentR(SegmentType::TimeSig, Fraction(0, 1));
            if (!s) {
                if (Measure* pm = mm->prevMeasure()) {
                    s = pm->findSegmentR(SegmentType::TimeSig, pm->ticks());
                    if (s) {
                        p = s;
                    }
                }
            }
            if (s && mm != fm) {
                if (staffIdx == orva::nidx || s->element(staffIdx * kVoices)) {
                    break;
                }
            }
            lm = mm;
            m = mm->next();
        }

        // 2. A section break at the end of the stretch is put back afterwards.
        LayoutBreak* sectionBreak = nullptr;
        // The break is copied before the rewrite, which removes lm together with its elements.
        if (LayoutBreak* lb = lm->sectionBreakElement(true)) {
            sectionBreak = Factory::copyLayoutBreak(*lb);
        }

        // 3. and 5. Rewrite, or roll back what the failed stretch left changed.
        if (!rewriteMeasures(fm1, lm, ns, staffIdx)) {
            delete sectionBreak;
            // On a failed local rewrite the error is set. Each leading measure rest of the staff
            // is set back to the staff's signature at fm, or fm's own signature, stopping at the
            // first measure without one.
            if (staffIdx != orva::nidx) {
                Quenor::_error = TsError::CANNOT_CHANGE_LOCAL_TIMESIG_MEASURE_NOT_EMPTY;
                Quenor::_errorIsWarning = false;
                const TimeSig* ots = staff(staffIdx)->timeSig(fm->tick());
                const Fraction fr = ots ? ots->sig() : fm->timesig();
                for (Measure* rm = fm1; rm; rm = rm->nextMeasure()) {
                    ChordRest* cr = rm->findChordRest(rm->tick(), staffIdx * kVoices);
                    if (!tsIsMeasureRest(cr)) {
                        break;
                    }
                    cr->undoChangeProperty(Pid::DURATION, PropertyValue::fromValue(fr));
                }
            }
            for (Measure* rm = fm1; rm; rm = rm->nextMeasure()) {
                if (rm->findSegmentR(SegmentType::TimeSig, Fraction(0, 1))) {
                    break;
                }
                rm->undoChangeProperty(Pid::TIMESIG_NOMINAL, PropertyValue::fromValue(ns));
            }
            return false;
        }

        // 4. What follows the stretch.
        if (!m) {
            // With nothing after the stretch, the saved break goes to the score's last measure.
            if (sectionBreak) {
                Measure* lastM = lastMeasure();
                sectionBreak->setParent(lastM);
                undoAddElement(sectionBreak, true, false, nullptr);
            }
            return true;
        }
        Measure* pm = m->prevMeasure();
        // pm is the last measure of the rewritten stretch, and nm the measure after it, where the
        // old signatures are put back.
        Measure* nm = pm ? pm->nextMeasure() : nullptr;
        if (sectionBreak) {
            if (pm) {
                sectionBreak->setParent(pm);
                undoAddElement(sectionBreak, true, false, nullptr);
                restoreTimeSigs(nm, true);
            } else {
                LOGD() << "unable to restore section break";
                delete sectionBreak;
            }
            return true;
        }
        if (m->isMeasure()) {
            // Step 1 stopped here because of a signature, so restoreTimeSigs only fills staves
            // that have none at nm's start.
            restoreTimeSigs(nm, false);
            return true;
        }
        // A frame: the signature goes on behind it unless a signature or a section break ends it.
        bool resumed = false;
        // Walks past frames. A frame with a section break, or a measure opening with a signature,
        // ends the change there. The first measure without one starts a new stretch, and the outer
        // loop runs again from it.
        for (MeasureBase* w = m; w; w = w->next()) {
            if (!w->isMeasure()) {
                if (w->sectionBreak()) {
                    restoreTimeSigs(nm, true);
                    return true;
                }
                continue;
            }
            Measure* wm = static_cast<Measure*>(w);
            if (wm->findSegmentR(SegmentType::TimeSig, Fraction(0, 1))) {
                restoreTimeSigs(nm, false);
                return true;
            }
            fm1 = lm = wm;
            m = wm->next();
            resumed = true;
            break;
        }
        if (!resumed) {
            restoreTimeSigs(nm, false);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Adding and removing time signatures
// ---------------------------------------------------------------------------------------------

void Score::cmdAddTimeSig(Measure* fm, staff_idx_t staffIdx, TimeSig* ts, bool local)
{
    // ts belongs to this command: every return path deletes it, and only copies of it are placed.
    ON_ASSERT_FAILED(fm && ts) {
        delete ts;
        return;
    }
    selection().deselectAll();
    // A multimeasure rest is replaced by its first real measure, so the change lands on the
    // measures underneath.
    if (fm->isMMRest()) {
        if (Measure* first = fm->mmRestFirst()) {
            fm = first;
        }
    }
    const Fraction ns = ts->sig();
    const Fraction tick = fm->tick();
    if (local) {
        // A local signature records its ratio to the measure's signature: 2/4 on a 4/4 measure
        // gives stretch 1/2.
        ts->setStretch((ns / fm->timesig()).reduced());
    }

    // The signature now in force on the staff.
    const track_idx_t strack = staffIdx * kVoices;
    // The staff's first track is searched at tick, first in fm, then in the previous measure,
    // where an end-of-measure change stands at the same tick.
    TimeSig* ots = nullptr;
    if (Segment* s = fm->findSegment(SegmentType::TimeSig, tick)) {
        EngravingItem* e = s->element(strack);
        ots = e && e->isTimeSig() ? static_cast<TimeSig*>(e) : nullptr;
    }
    if (!ots) {
        if (Measure* pm = fm->prevMeasure()) {
            if (Segment* s = pm->findSegment(SegmentType::TimeSig, tick)) {
                EngravingItem* e = s->element(strack);
                ots = e && e->isTimeSig() ? static_cast<TimeSig*>(e) : nullptr;
            }
        }
    }
    // An identical signature already in place makes the command do nothing.
    if (ots && *ots == *ts) {
        delete ts;
        return;
    }

    Segment* seg = fm->undoGetSegment(SegmentType::TimeSig, tick);
    MasterScore* ms = masterScore();

    // The same length: only the signatures and the nominal lengths change.
    if (ots && ots->sig() == ns && ots->stretch() == ts->stretch()) {
        // The search starts one tick past tick so the current signature is not found again. The
        // next signature's segment tick e bounds the walk, and -1 means the walk runs to the end
        // of the score.
        TimeSig* nts = staff(staffIdx) ? staff(staffIdx)->nextTimeSig(tick + Fraction::fromTicks(1)) : nullptr;
        EngravingItem* ntsParent = nts ? nts->parentItem() : nullptr;
        const Fraction e = ntsParent && ntsParent->isSegment() ? ntsParent->tick() : Fraction(-1, 1);
        for (Score* sc : scoreList()) {
            Measure* stop = e == Fraction(-1, 1) ? nullptr : sc->tick2measure(e);
            for (Measure* m = sc->tick2measure(tick); m && m != stop; m = m->nextMeasure()) {
                // Measures whose actual length equals their nominal length also take ns as actual
                // length. Irregular ones keep their length.
                const bool regular = m->ticks() == m->timesig();
                m->undoChangeProperty(Pid::TIMESIG_NOMINAL, PropertyValue::fromValue(ns));
                if (regular) {
                    m->undoChangeProperty(Pid::TIMESIG_ACTUAL, PropertyValue::fromValue(ns));
                }
            }
            Measure* nfm = sc->tick2measure(tick);
            Segment* s = nfm ? nfm->undoGetSegment(SegmentType::TimeSig, tick) : nullptr;
            for (staff_idx_t i : tsStaffRange(ms, sc, staffIdx, local)) {
                EngravingItem* el = s ? s->element(i * kVoices) : nullptr;
                if (el && el->isTimeSig()) {
                    tsUpdateFrom(static_cast<TimeSig*>(el), ts, false);
                }
            }
        }
        delete ts;
        return;
    }

    // The length changes, or there was no signature: the measures are rewritten first.
    Measure* mf = ms->tick2measure(tick);
    bool rewrite = mf != nullptr;
    bool ok = true;
    // A first measure whose length differs from its signature, with another measure after it, is
    // treated as a pick-up.
    if (mf && mf == ms->firstMeasure() && mf->nextMeasure() && mf->ticks() != mf->timesig()) {
        // A pick-up keeps its length; the signature governs from the next measure on.
        mf->undoChangeProperty(Pid::TIMESIG_NOMINAL, PropertyValue::fromValue(ns));
        Measure* next = mf->nextMeasure();
        // If the next measure already has its own signature, nothing is rewritten; otherwise the
        // rewrite starts there.
        if (next->findSegment(SegmentType::TimeSig, next->tick())) {
            rewrite = false;
        } else {
            mf = next;
        }
    } else if (mf && ms->sigmap() && ms->sigmap()->timesig(seg->tick().ticks()).nominal().identical(ns)) {
        // The meter stays: only staves with a local signature here are rewritten.
        rewrite = false;
        for (staff_idx_t i = 0; ok && i < nstaves(); ++i) {
            const TimeSig* st = staff(i)->timeSig(tick);
            if (st && st->stretch().numerator() != st->stretch().denominator()) {
                ok = ms->rewriteMeasures(mf, ns, i);
            }
        }
    }
    if (ok && rewrite) {
        // A local change works on the master's staff. In an excerpt the staff linked into the
        // master is used, and without a link nothing is rewritten.
        if (local) {
            staff_idx_t target = orva::nidx;
            if (this == ms) {
                target = staffIdx;
            } else if (Staff* st = staff(staffIdx)) {
                if (Staff* linked = st->findLinkedInScore(ms)) {
                    target = linked->idx();
                }
            }
            if (target != orva::nidx) {
                ok = ms->rewriteMeasures(mf, ns, target);
            }
        } else if (ms->nstaves() > 0) {
            ok = ms->rewriteMeasures(mf, ns, orva::nidx);
        }
    }
    if (!ok) {
        // Any failure unwinds the active undo macro, so the partial rewrite goes back along with
        // everything this command did.
        if (UndoMacro* macro = undoStack()->activeMacro()) {
            macro->unwind();
        }
        delete ts;
        return;
    }

    // Place the signatures.
    std::map<track_idx_t, TimeSig*> masterSigs;
    for (Score* sc : scoreList()) {
        Measure* nfm = sc->tick2measure(tick);
        if (!nfm) {
            continue;
        }
        Segment* s = nfm->undoGetSegment(SegmentType::TimeSig, nfm->tick());
        for (staff_idx_t i : tsStaffRange(ms, sc, staffIdx, local)) {
            // A measure repeat cannot stand across a change of meter.
            if (nfm->isMeasureRepeatGroup(i)) {
                if (MeasureRepeat* mr = nfm->measureRepeatElement(i)) {
                    sc->deleteItem(mr);
                }
            }
            const track_idx_t track = i * kVoices;
            TimeSig* placed = nullptr;
            EngravingItem* el = s->element(track);
            if (el && el->isTimeSig()) {
                placed = static_cast<TimeSig*>(el);
                // An existing signature is updated in place, with its type set twice.
                tsUpdateFrom(placed, ts, true);
            } else {
                placed = Factory::copyTimeSig(*ts);
                placed->setScore(sc);
                placed->setTrack(track);
                placed->setParent(s);
                placed->styleChanged();
                sc->undoAddElement(placed, true, false, nullptr);
                if (Excerpt* ex = sc->excerpt()) {
                    track_idx_t masterTrack = 0;
                    // Finds the master track mapped to this excerpt track. Without a match,
                    // masterTrack stays 0.
                    for (const auto& [mt, pt] : ex->tracksMapping()) {
                        if (pt == track) {
                            masterTrack = mt;
                            break;
                        }
                    }
                    auto it = masterSigs.find(masterTrack);
                    if (it != masterSigs.end() && it->second) {
                        sc->undo(new Link(placed, it->second));
                    }
                }
            }
            if (sc == ms) {
                masterSigs[track] = placed;
            }
        }
    }
    delete ts;
}

void Score::cmdRemoveTimeSig(TimeSig* ts)
{
    // Only a signature on a segment in a measure is handled.
    EngravingItem* pe = ts ? ts->parentItem() : nullptr;
    Segment* s = pe && pe->isSegment() ? static_cast<Segment*>(pe) : nullptr;
    Measure* m = s ? s->measure() : nullptr;
    if (!m || hasAny(s->segmentType(), kTsCourtesySegments)) {
        return;   // courtesy signatures only announce
    }
    MasterScore* ms = masterScore();
    // Removal always works on the master's measure at the same tick, and also removes the matching
    // segment of its multimeasure rest.
    Measure* rm = ms->tick2measure(m->tick());
    if (!rm) {
        return;
    }
    const Fraction tick = s->tick();
    if (Segment* rs = rm->findSegment(SegmentType::TimeSig, tick)) {
        ms->undoRemoveElement(rs);
    }
    if (Measure* mm = rm->mmRest()) {
        if (Segment* mms = mm->findSegment(SegmentType::TimeSig, tick)) {
            ms->undoRemoveElement(mms);
        }
    }

    // The signature of the measure before (4/4 at the start) governs from here on.
    const Measure* prev = m->prevMeasure();
    const Fraction ns = prev ? prev->timesig() : Fraction(4, 4);
    // A failed rewrite unwinds the active macro, taking the segment removals back as well.
    if (!ms->rewriteMeasures(rm, ns, orva::nidx)) {
        if (UndoMacro* macro = undoStack()->activeMacro()) {
            macro->unwind();
        }
        return;
    }

    // Staves with a local signature keep their measure rests at the stretched length.
    Measure* m1 = tick2measure(m->tick());
    if (!m1) {
        return;
    }
    for (staff_idx_t i = 0; i < nstaves(); ++i) {
        Staff* st = staff(i);
        const TimeSig* local = st->timeSig(m1->tick());
        if (!local || local->stretch().numerator() == local->stretch().denominator()) {
            continue;
        }
        // Follows measures while the staff keeps the same local signature object, giving each
        // leading measure rest the measure's stretched length.
        for (Measure* wm = m1; wm && st->timeSig(wm->tick()) == local; wm = wm->nextMeasure()) {
            ChordRest* cr = wm->findChordRest(wm->tick(), i * kVoices);
            if (tsIsMeasureRest(cr)) {
                cr->undoChangeProperty(Pid::DURATION, PropertyValue::fromValue(wm->stretchedLen(st)));
            }
        }
    }
}
