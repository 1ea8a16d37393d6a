/*
 * Splits one measure into two and joins a run of measures into one, each as a chain of undoable
 * score edits. Both paths follow the same order: check for refusals, lift the music with a
 * ScoreRange, detach or record the spanners that touch the affected ticks, take the old measures
 * out of every score in the list, remove their time with a negative undoInsertTime, and insert
 * fresh measures. Then they write the range back and restore spanner ticks, repeat flags and
 * staff-type changes. Every refusal happens before the first edit.
 */
#include "splitjoin.h"

#include <map>
#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/range.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/timesig.h"

#include "addremoveelement.h"
#include "link.h"
#include "measurecommands.h"
#include "undo.h"

#include "global/log.h"

namespace tes::engraving {
namespace {
void sjRefuse(TsError err)
{
    // The refusal goes into Quenor's static error fields, and the warning flag is cleared so it
    // counts as an error.
    Quenor::_error = err;
    Quenor::_errorIsWarning = false;
}

// Takes the measures at the ticks first..last (both measure starts) out of the score through
// undo. The spanners that start inside go with them: the score range that lifted the music
// holds their copies and writes them back.
void sjRemoveMeasureRun(Score* score, const Fraction& first, const Fraction& last)
{
    Measure* m1 = score->tick2measure(first);
    Measure* m2 = score->tick2measure(last);
    // Both ticks must be exact measure starts. A tick inside a measure still finds that measure,
    // but it fails the equality, so nothing is removed.
    if (!m1 || !m2 || m1->tick() != first || m2->tick() != last) {
        LOGD() << "splitjoin: no measure run at " << first.ticks() << " .. " << last.ticks();
        return;
    }
    const Fraction end = m2->endTick();
    std::vector<Spanner*> inside;
    // Spanners are gathered first and removed afterwards, so the loop never walks the map while
    // removals change it. Generated spanners are left alone.
    for (const auto& entry : score->spannerMap().map()) {
        Spanner* sp = entry.second;
        if (sp && !sp->generated() && sp->tick() >= first && sp->tick() < end) {
            inside.push_back(sp);
        }
    }
    for (Spanner* sp : inside) {
        score->doUndoRemoveElement(sp);
    }
    // Staff-type changes are not moved with the chain; sjRestoreStaffTypeChanges rebuilds them on
    // the replacement measure.
    score->undo(new RemoveMeasures(m1, m2, false));
}

Score::InsertMeasureOptions sjInsertOptions()
{
    Score::InsertMeasureOptions o;
    o.leaveEmpty = true;
    o.moveHeaderItems = false;
    o.deselectAfter = true;
    o.boxToAllParts = true;
    o.moveStaffTypeChanges = false;
    o.keepPreviousEnd = true;
    return o;
}

// Staff-type changes that started with the replaced measure start again with its replacement.
void sjRestoreStaffTypeChanges(MasterScore* score, Measure* into, const Fraction& at)
{
    if (!into) {
        return;
    }
    // For each staff whose staff type starts exactly at `at`, a new change is added on that
    // staff's first track, borrowing the type already in force there.
    for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
        Staff* staff = score->staff(si);
        if (!staff || !staff->isStaffTypeStartFrom(at)) {
            continue;
        }
        StaffTypeChange* stc = Factory::createStaffTypeChange(into);
        stc->setParent(into);
        stc->setTrack(si * kVoices);
        stc->setStaffType(staff->staffType(at), StaffTypeChange::Ownership::Borrowed);
        score->addElement(stc);
    }
}

// Brings a measure length to the denominator of the measure it came from, when that one is a
// multiple of the nominal signature's (6/8 split after two eighths gives 2/8, not 1/4).
Fraction sjKeepDenominator(Fraction len, const Fraction& whole, const Fraction& nominal)
{
    // A non-positive denominator cannot be scaled, so the length is returned unchanged.
    if (len.denominator() <= 0 || nominal.denominator() <= 0) {
        return len;
    }
    // Example: a 6/8 measure split after two eighths gives 2/8, which reduces to 1/4. The whole
    // denominator 8 is a multiple of the nominal 8, so k = 8/4 = 2 and the length becomes 2/8.
    if (len.denominator() < whole.denominator() && whole.denominator() % nominal.denominator() == 0) {
        const int k = whole.denominator() / len.denominator();
        len = Fraction(len.numerator() * k, len.denominator() * k);
    }
    return len;
}

// A split whose lengths need a finer denominator than this is refused as too short.
constexpr int kSjMaxDenominator = 128;
}

void SplitJoinMeasure::splitMeasure(MasterScore* score, const Fraction& tick)
{
    if (!score) {
        return;
    }
    // The tick must be the start of a chord-rest segment; any other tick trips the assertion and
    // leaves the score untouched.
    Segment* segment = score->tick2segment(tick, false, SegmentType::ChordRest, false);
    ON_ASSERT_FAILED(segment && segment->tick() == tick) {
        return;
    }
    // A split at the measure's first beat would leave an empty first measure.
    if (segment->rtick() == Fraction(0, 1)) {
        sjRefuse(TsError::CANNOT_SPLIT_MEASURE_FIRST_BEAT);
        return;
    }
    if (segment->splitsTuplet()) {
        sjRefuse(TsError::CANNOT_SPLIT_MEASURE_TUPLET);
        return;
    }
    Measure* measure = segment->measure();
    for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
        if (measure->isMeasureRepeatGroup(si)) {
            sjRefuse(TsError::CANNOT_SPLIT_MEASURE_REPEAT);
            return;
        }
    }

    const Fraction start = measure->tick();
    const Fraction whole = measure->ticks();
    const Fraction nominal = measure->timesig();
    const Fraction end = start + whole;

    // The two lengths are settled first: a split that needs a finer grid than the measures allow
    // is refused before anything changed, like the other refusals.
    Fraction len1 = sjKeepDenominator((tick - start).reduced(), whole, nominal);
    Fraction len2 = sjKeepDenominator((whole - (tick - start)).reduced(), whole, nominal);
    // Example: a 4/4 measure split at 3/8 gives lengths 3/8 and 5/8. Both denominators are within
    // the limit, so the split goes ahead.
    if (len1.denominator() > kSjMaxDenominator || len2.denominator() > kSjMaxDenominator) {
        sjRefuse(TsError::CANNOT_SPLIT_MEASURE_TOO_SHORT);
        return;
    }
    // Repeat flags are read before the measure leaves the score. The end repeat is later set on
    // the second new measure and the start repeat on the first.
    const bool endRepeat = measure->endBarLineType() == BarLineType::END_REPEAT;
    const bool startRepeat = measure->repeatStart();

    ScoreRange range;
    range.read(measure->first(), measure->last(), true);

    struct SjSpannerState {
        Spanner* spanner = nullptr;
        Fraction tick;
        Fraction ticks;
    };
    std::vector<SjSpannerState> kept;
    // The map is copied, so the loop walks a fixed snapshot while ChangeStartEndSpanner commands
    // run.
    const SpannerMap::Map spanners = score->spannerMap().map();
    for (const auto& entry : spanners) {
        Spanner* s = entry.second;
        if (!s) {
            continue;
        }
        EngravingItem* se = s->startElement();
        EngravingItem* ee = s->endElement();
        // A spanner anchored inside the measure loses that anchor element, because its segment
        // goes away with the measure. Its tick and length are saved so they can be put back after
        // the rewrite.
        if (start <= s->tick() && s->tick() < end) {
            se = nullptr;
        }
        if (start <= s->tick2() && s->tick2() < end) {
            ee = nullptr;
        }
        if (se != s->startElement() || ee != s->endElement()) {
            kept.push_back({ s, s->tick(), s->ticks() });
            score->undo(new ChangeStartEndSpanner(s, se, ee));
        }
        // Spanners that begin before the measure and reach past its start are saved as well, so
        // their length can be restored after the time is removed and reinserted.
        if (s->tick() < start && s->tick2() > start) {
            kept.push_back({ s, s->tick(), s->ticks() });
        }
    }

    MeasureBase* after = measure->next();
    const Score::InsertMeasureOptions options = sjInsertOptions();
    // m2 goes before the old measure's successor, then m1 before m2. This gives the order old
    // measure, m1, m2 until the old one is removed.
    MeasureBase* m2 = score->insertMeasure(after, options);
    MeasureBase* m1 = score->insertMeasure(m2, options);
    if (!m1 || !m2 || !m1->isMeasure() || !m2->isMeasure()) {
        LOGE() << "splitMeasure: the new measures could not be inserted";
        return;
    }

    // Each score in the list loses the old measure, and its whole length of time is deleted. The
    // new measures then receive their ticks directly.
    for (Score* s : score->scoreList()) {
        sjRemoveMeasureRun(s, start, start);
    }
    score->undoInsertTime(start, -whole);

    Measure* nm1 = static_cast<Measure*>(m1);
    Measure* nm2 = static_cast<Measure*>(m2);
    // The two measures keep the old nominal signature but are cut to the actual lengths, so each
    // shows as irregular when its length differs from the nominal.
    nm1->setTick(start);
    nm2->setTick(tick);
    nm1->setTimesig(nominal);
    nm2->setTimesig(nominal);
    nm1->adjustToLen(len1, false);
    nm2->adjustToLen(len2, false);

    for (Score* s : score->scoreList()) {
        Measure* a = s->tick2measure(nm1->tick());
        Measure* b = s->tick2measure(nm2->tick());
        if (endRepeat && b) {
            b->undoChangeProperty(Pid::REPEAT_END, true);
        }
        if (startRepeat && a) {
            a->undoChangeProperty(Pid::REPEAT_START, true);
        }
    }

    // The lifted music is written back from the old start and spreads over both new measures.
    range.write(score, nm1->tick());

    // Only a tick or length that actually changed is restored, and through undoable property
    // changes.
    for (const SjSpannerState& st : kept) {
        if (st.spanner->tick() != st.tick) {
            st.spanner->undoChangeProperty(Pid::TICK, st.tick);
        }
        if (st.spanner->ticks() != st.ticks) {
            st.spanner->undoChangeProperty(Pid::TICKS, st.ticks);
        }
    }

    sjRestoreStaffTypeChanges(score, nm1, start);
}

void SplitJoinMeasure::joinMeasures(MasterScore* score, const Fraction& tick1, const Fraction& tick2)
{
    if (!score) {
        return;
    }
    Measure* first = score->tick2measure(tick1);
    Measure* last = score->tick2measure(tick2);
    if (!first || !last) {
        return;
    }
    for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
        // A measure-repeat group that crosses either outer boundary would be cut, so the join is
        // refused. A staff type that starts after tick1 and at or before tick2 would fall inside
        // the joined measure, which is refused too.
        if (first->isMeasureRepeatGroupWithPrevM(si) || last->isMeasureRepeatGroupWithNextM(si)) {
            sjRefuse(TsError::CANNOT_SPLIT_MEASURE_REPEAT);
            return;
        }
        const Staff* staff = score->staff(si);
        if (staff && staff->staffTypeRange(tick2).first > tick1.ticks()) {
            sjRefuse(TsError::CANNOT_JOIN_MEASURE_STAFFTYPE_CHANGE);
            return;
        }
    }
    // A multimeasure rest at either end stands for its underlying measures, so the outermost real
    // measures bound the run.
    Measure* m1 = first->isMMRest() && first->mmRestFirst() ? first->mmRestFirst() : first;
    Measure* m2 = last->isMMRest() && last->mmRestLast() ? last->mmRestLast() : last;
    if (m2->tick() < m1->tick()) {
        LOGD() << "joinMeasures: the last measure stands before the first";
        return;
    }

    score->selection().deselectAll();

    ScoreRange range;
    range.read(m1->first(), m2->last(), true);

    const Fraction start = m1->tick();
    const Fraction end = m2->endTick();
    const Fraction nominal = m1->timesig();
    const bool endRepeat = m2->endBarLineType() == BarLineType::END_REPEAT;
    const bool startRepeat = m1->repeatStart();

    // Spanners wholly inside the joined measures are lifted with the range.
    const std::vector<interval_tree::Interval> contained = score->spannerMap().findContained(start.ticks(), end.ticks());
    for (const interval_tree::Interval& i : contained) {
        if (i.value) {
            score->doUndoRemoveElement(i.value);
        }
    }

    std::map<Spanner*, Fraction> endTicks;
    const SpannerMap::Map spanners = score->spannerMap().map();
    // Start and end elements inside the run are cleared directly. A spanner that starts before the
    // run and ends before its end keeps its end tick for reapplying. A spanner that starts inside
    // the run and ends after it is removed through undo.
    for (const auto& entry : spanners) {
        Spanner* s = entry.second;
        if (!s) {
            continue;
        }
        const Fraction t = s->tick();
        const Fraction t2 = s->tick2();
        if (start <= t && t < end) {
            s->setStartElement(nullptr);
        }
        if (start <= t2 && t2 < end) {
            s->setEndElement(nullptr);
        }
        if (t < start && t2 < end) {
            endTicks[s] = t2;
        }
        if (start < t && t < end && t2 > end) {
            score->doUndoRemoveElement(s);
        }
    }

    // The lengths are summed before the measures leave the list.
    Fraction total(0, 1);
    for (Measure* m = m1; m; m = m->nextMeasure()) {
        total += m->ticks();
        if (m == m2) {
            break;
        }
    }

    // The successor is saved before the run leaves the list. The joined measure is inserted before
    // it, and displaced time signatures move to it. It is null when the run ends the score.
    MeasureBase* next = m2->next();
    for (Score* s : score->scoreList()) {
        sjRemoveMeasureRun(s, start, m2->tick());
    }
    score->undoInsertTime(start, -(end - start));

    MeasureBase* inserted = score->insertMeasure(next, sjInsertOptions());
    if (!inserted || !inserted->isMeasure()) {
        LOGE() << "joinMeasures: the new measure could not be inserted";
        return;
    }
    Measure* joined = static_cast<Measure*>(inserted);

    // The recorded end ticks are set back directly, undoing the shift caused by the time removal.
    for (const auto& [s, t2] : endTicks) {
        s->setTick2(t2);
    }
    sjRestoreStaffTypeChanges(score, joined, tick1);

    for (Score* s : score->scoreList()) {
        Measure* m = s->tick2measure(start);
        if (!m) {
            continue;
        }
        // Example: joining 3/4 and 2/4 keeps the nominal 3/4, while adjustToLen gives the measure
        // an actual length of 5/4.
        m->undoChangeProperty(Pid::TIMESIG_NOMINAL, nominal);
        if (endRepeat) {
            m->undoChangeProperty(Pid::REPEAT_END, true);
        }
        if (startRepeat) {
            m->undoChangeProperty(Pid::REPEAT_START, true);
        }
    }
    joined->adjustToLen(total, false);

    range.write(score, start);

    // Time signatures that now stand inside the joined measure move to the measure after it.
    for (Segment* ts = joined->last() ? joined->last()->prev(SegmentType::TimeSig) : nullptr;
         ts && ts->rtick() != Fraction(0, 1);) {
        // The walk goes backwards over time-signature segments and stops at rtick 0, the joined
        // measure's own signature. The previous segment is taken first because this one may be
        // removed.
        Segment* prevTs = ts->prev(SegmentType::TimeSig);
        for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
            EngravingItem* e = ts->element(si * kVoices);
            if (!e || !e->isTimeSig()) {
                continue;
            }
            TimeSig* firstCopy = nullptr;
            // Each linked copy is handled in its own score. A copy is placed at rtick 0 of the
            // following measure when that track is free there, and later copies are linked to the
            // first. The old signature is then removed, and its segment goes too if that leaves it
            // empty.
            for (EngravingObject* o : e->linkList()) {
                TimeSig* lts = static_cast<TimeSig*>(o);
                Score* lscore = lts->score();
                if (next) {
                    Measure* nm = lscore->tick2measure(next->tick());
                    if (nm) {
                        Segment* nseg = nm->undoGetSegmentR(SegmentType::TimeSig, Fraction(0, 1));
                        if (!nseg->element(lts->track())) {
                            TimeSig* nts = Factory::copyTimeSig(*lts);
                            nts->setScore(lscore);
                            nts->setTrack(lts->track());
                            nts->setParent(nseg);
                            lscore->doUndoAddElement(nts);
                            if (!firstCopy) {
                                firstCopy = nts;
                            } else {
                                score->undo(new Link(firstCopy, nts));
                            }
                        }
                    }
                }
                Segment* oseg = lts->explicitParent() && lts->explicitParent()->isSegment()
                                ? static_cast<Segment*>(lts->explicitParent()) : nullptr;
                lscore->doUndoRemoveElement(lts);
                if (oseg && !oseg->hasElements()) {
                    lscore->doUndoRemoveElement(oseg);
                }
            }
        }
        ts = prevTs;
    }
}
}
