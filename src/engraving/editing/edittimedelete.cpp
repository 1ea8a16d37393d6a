// Removing a stretch of musical time: measures inside it go, measures cut by it get shorter and
// everything after it moves earlier. Always done on the master score, whose measures the part
// scores share; the part scores get their per-score steps explicitly.

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tuplet.h"

#include "editmeasures.h"
#include "editvoice.h"
#include "splitjoin.h"

namespace tes::engraving {
namespace {
// The same kind of segment at the same tick in another score's measures.
Segment* segmentInScore(Score* score, const Segment* s, bool endSegment)
{
    // An end-barline segment carries the tick where the next measure starts, so it is looked up in
    // the previous measure. For example, a measure spanning 0 to 1 has its end barline at tick 1.
    Measure* m = score->tick2measure(s->tick());
    if (endSegment && s->isEndBarLineType() && m && m->prevMeasure()) {
        m = m->prevMeasure();
    }
    return m ? m->findSegment(s->segmentType(), s->tick()) : nullptr;
}

// False when a tuplet of the measure starts before [tick, etick) and reaches into it, or starts
// inside it and runs past its end.
bool tupletsAllowTimeDelete(const Score* score, Measure* m, const Fraction& tick, const Fraction& etick)
{
    // d is the whole tuplet when the chord or rest belongs to one. Items ending at or before tick
    // are skipped, and the scan stops at the first item starting at or after etick. For example, a
    // tuplet from 1/4 to 1/2 with a deletion from 3/8 to 5/8 starts before the range, so this
    // returns false.
    for (track_idx_t track = 0; track < score->ntracks(); ++track) {
        if (!m->hasVoice(track)) {
            continue;
        }
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            DurationElement* d = cr->tuplet() ? static_cast<DurationElement*>(cr->tuplet()) : cr;
            const Fraction f = d->tick() + d->actualTicks();
            if (f <= tick) {
                continue;
            }
            if (d->tick() >= etick) {
                break;
            }
            if (d->isTuplet() && (d->tick() < tick || f > etick)) {
                return false;
            }
        }
    }
    return true;
}
}

void Score::cmdTimeDelete()
{
    EngravingItem* e = selection().element();
    // A selected end barline joins its measure with the next one instead of deleting time.
    if (e && e->isBarLine() && e->parentItem() && static_cast<Segment*>(e->parentItem())->isEndBarLineType()) {
        Measure* m = static_cast<Segment*>(e->parentItem())->measure();
        Measure* next = m ? m->nextMeasure() : nullptr;
        if (next) {
            SplitJoinMeasure::joinMeasures(masterScore(), m->tick(), next->tick());
        }
        return;
    }

    Segment* startSeg = nullptr;
    Segment* endSeg = nullptr;
    if (selection().isRange()) {
        startSeg = selection().startSegment();
        endSeg = selection().endSegment();
    } else if (e) {
        if (e->isNote()) {
            e = static_cast<Note*>(e)->chord();
        }
        if (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat()) {
            ChordRest* cr = static_cast<ChordRest*>(e);
            startSeg = cr->segment();
            const Fraction endTick = cr->tick() + cr->actualTicks();
            Measure* m = cr->measure();
            endSeg = m ? m->findSegment(SegmentType::ChordRest, endTick) : nullptr;
            // A lone chord deletes exactly its own time: null would mean "to the end of the
            // score", so it is only used when the chord reaches that end.
            if (!endSeg && m && endTick >= m->endTick()) {
                Measure* nm = m->nextMeasure();
                endSeg = nm ? nm->first(SegmentType::ChordRest) : nullptr;
            } else if (!endSeg && m) {
                // Any segment already at the chord's end tick may serve as the end. Otherwise a
                // ChordRest segment is created there through undo.
                for (Segment* s = m->first(); s && !endSeg; s = s->next()) {
                    if (s->tick() == endTick) {
                        endSeg = s;
                    }
                }
                if (!endSeg) {
                    endSeg = m->undoGetSegment(SegmentType::ChordRest, endTick);
                }
            }
        }
    }

    // Deletion runs on the master score. From a part score, both segments are mapped to the master
    // by tick, and a null end stays null.
    if (startSeg) {
        MasterScore* ms = masterScore();
        if (!ms || ms == this) {
            doTimeDelete(startSeg, endSeg);
        } else {
            Segment* mStart = segmentInScore(ms, startSeg, false);
            Segment* mEnd = endSeg ? segmentInScore(ms, endSeg, true) : nullptr;
            if (mStart) {
                ms->doTimeDelete(mStart, mEnd);
            }
        }
    }

    // In note entry, input moves to the end of the deleted span. When the span ran to the end of
    // the score, input goes to the last chord or rest in the input track of the last measure, or
    // of its multi-measure rest if it has one. If nothing is found, one measure is appended.
    InputState& is = inputState();
    if (is.noteEntryMode()) {
        Segment* s = endSeg;
        if (!s) {
            Measure* last = lastMeasure();
            if (last && last->mmRest()) {
                last = last->mmRest();
            }
            s = last ? last->last() : nullptr;
            if (s) {
                for (Segment* p = s; p; p = p->prev1(SegmentType::ChordRest)) {
                    EngravingItem* pe = p->element(is.track());
                    if (pe && pe->isChordRest()) {
                        s = static_cast<ChordRest*>(pe)->segment();
                        break;
                    }
                }
            }
        }
        if (!s) {
            appendMeasures(1);
            Measure* last = lastMeasure();
            s = last ? last->first(SegmentType::ChordRest) : nullptr;
        }
        if (s) {
            is.moveInputPos(s);
        }
        if (ChordRest* icr = is.cr()) {
            // A chord is selected through its up note. Outside note entry, or with no chord or
            // rest at the input position, the selection is cleared.
            EngravingItem* sel = icr->isChord() ? static_cast<EngravingItem*>(static_cast<Chord*>(icr)->upNote()) : icr;
            select(sel, SelectType::SINGLE, 0);
            return;
        }
    }
    selection().deselectAll();
}

bool Score::checkTimeDelete(Segment* startSegment, Segment* endSegment)
{
    Measure* m = startSegment->measure();
    Measure* endMeasure = nullptr;
    Fraction endTick;
    if (endSegment) {
        endMeasure = endSegment->measure();
        // A range that ends on the first segment of a measure ends at the start of that measure,
        // so the previous measure is the last one affected.
        if (endSegment == endMeasure->first() && endMeasure->prevMeasure()) {
            endMeasure = endMeasure->prevMeasure();
        }
        endTick = endSegment->tick();
    } else {
        endMeasure = lastMeasure();
        endTick = endMeasure->endTick();
    }
    const Fraction tick = startSegment->tick();
    const Fraction etick = m == endMeasure ? endTick : m->endTick();

    for (staff_idx_t staffIdx = 0; staffIdx < nstaves(); ++staffIdx) {
        // Deletion is refused when it cuts into a measure-repeat group at either end, or when a
        // range edge splits a group that continues across it. The error is reported through
        // Quenor.
        const bool cutsStart = tick != m->tick() && m->isMeasureRepeatGroup(staffIdx);
        const bool cutsEnd = endTick != endMeasure->endTick() && endMeasure->isMeasureRepeatGroup(staffIdx);
        if (cutsStart || cutsEnd || m->isMeasureRepeatGroupWithPrevM(staffIdx)
            || endMeasure->isMeasureRepeatGroupWithNextM(staffIdx)) {
            Quenor::_error = TsError::CANNOT_REMOVE_TIME_MEASURE_REPEAT;
            Quenor::_errorIsWarning = false;
            return false;
        }
    }

    // Tuplets are checked in the first measure over its part of the range. When the range spans
    // several measures, they are also checked in the end measure from its start.
    bool ok = tupletsAllowTimeDelete(this, m, tick, etick);
    if (ok && endMeasure != m) {
        ok = tupletsAllowTimeDelete(this, endMeasure, endMeasure->tick(), endTick);
    }
    if (!ok) {
        Quenor::_error = TsError::CANNOT_REMOVE_TIME_TUPLET;
        Quenor::_errorIsWarning = false;
        return false;
    }
    return true;
}

void Score::doTimeDelete(Segment* startSegment, Segment* endSegment)
{
    if (!checkTimeDelete(startSegment, endSegment)) {
        return;
    }
    MeasureBase* startMeasure = startSegment->measure();
    Measure* sm = startSegment->measure();
    // A multi-measure rest is resolved to its first underlying measure, because deletion works on
    // real measures.
    if (sm->isMMRest()) {
        sm = sm->mmRestFirst();
        startMeasure = sm;
    }
    Measure* endMeasure = nullptr;
    Fraction endTick;
    if (endSegment) {
        endMeasure = endSegment->measure();
        // An end segment with no ChordRest segment before it in its measure marks a range that
        // ends on a measure boundary. For example, with measures m2 to m4 each of length 1, a
        // range from the start of m2 to the start of m4 resolves to m3 ending at tick 3.
        // deleteMeasures then removes m2 and m3.
        if (!endSegment->prev(SegmentType::ChordRest) && endMeasure->prevMeasure()) {
            endMeasure = endMeasure->prevMeasure();
        }
        endTick = endSegment->tick();
    } else {
        endMeasure = lastMeasure();
        endTick = endMeasure->endTick();
    }

    // A mid-measure start trims only the span, when it stays within one measure. Otherwise the
    // tail of the first measure is trimmed and whole-measure handling continues from the next
    // measure.
    if (startSegment->tick() != sm->tick()) {
        if (sm == endMeasure) {
            doTimeDeleteForMeasure(sm, startSegment, endTick - startSegment->tick());
            return;
        }
        doTimeDeleteForMeasure(sm, startSegment, sm->endTick() - startSegment->tick());
        startMeasure = sm->next();
        if (!startMeasure) {
            return;
        }
    }
    if (endTick == endMeasure->endTick()) {
        deleteMeasures(startMeasure, endMeasure, false);
        return;
    }
    // A mid-measure end trims the head of the last measure. The measures before it are then
    // deleted whole.
    doTimeDeleteForMeasure(endMeasure, endMeasure->first(), endTick - endMeasure->tick());
    if (startMeasure == endMeasure) {
        return;
    }
    deleteMeasures(startMeasure, endMeasure->prev(), false);
}

void Score::doTimeDeleteForMeasure(Measure* m, Segment* startSegment, const Fraction& f)
{
    // A zero length leaves the measure unchanged.
    if (f.numerator() == 0) {
        return;
    }
    const Fraction tick = startSegment->rtick();
    const Fraction len = f;
    const Fraction etick = tick + len;

    for (track_idx_t track = 0; track < ntracks(); ++track) {
        if (!m->hasVoice(track)) {
            continue;
        }
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            const Fraction crTick = s->rtick();
            const Fraction cre = crTick + cr->actualTicks();
            if (cre <= tick) {
                continue;
            }
            if (crTick >= etick) {
                break;
            }
            // For a measure-length rest, one starting inside the range is replaced by a shortened
            // clone placed at the range end. One starting before the range simply loses len. For
            // other chords and rests, those inside the range go. One running past the range end is
            // refilled from etick with its remaining length. One starting before the range is cut
            // at tick, or shortened by len if it spans the whole range. For example, a whole note
            // at 0 with the range 1/4 to 1/2 becomes 3/4 long.
            if (cr->durationType().type() == DurationType::V_MEASURE) {
                if (crTick >= tick) {
                    undoRemoveElement(cr);
                    ChordRest* clone = static_cast<ChordRest*>(cr->clone());
                    clone->setTicks(cr->ticks() - len);
                    undoAddCR(clone, m, m->tick() + etick);
                } else {
                    cr->undoChangeProperty(Pid::DURATION, cr->ticks() - len, PropertyFlags::NOSTYLE);
                }
            } else if (crTick >= tick && cre <= etick) {
                undoRemoveElement(cr);
            } else if (crTick >= tick) {
                undoRemoveElement(cr);
                createCRSequence(cre - etick, cr, etick);
            } else if (cre <= etick) {
                changeCRlen(cr, tick - crTick, false);
            } else {
                changeCRlen(cr, cr->ticks() - len, false);
            }
        }
    }

    const Fraction abstick = startSegment->tick();
    undoInsertTime(abstick, -len);

    std::vector<Segment*> emptySegments;
    // Each score sharing the measure gets its own InsertTime and measure-length change. Segments
    // from etick on are renumbered consecutively from tick using each segment's own length. For
    // example, with tick 1/4 and etick 1/2, the segment at 1/2 moves to 1/4. Empty ChordRest
    // segments of the master are collected as they go.
    for (Score* score : masterScore()->scoreList()) {
        Measure* sm = score->tick2measure(abstick);
        if (!sm) {
            continue;
        }
        score->undo(new InsertTime(score, abstick, -len));
        Fraction updatedTick = tick;
        for (Segment* s = sm->first(SegmentType::ChordRest); s; s = s->next()) {
            if (s->rtick() < etick || s->rtick() == updatedTick) {
                continue;
            }
            s->undoChangeProperty(Pid::TICK, updatedTick);
            updatedTick += s->ticks();
            if (score->isMaster() && s->isChordRestType() && !s->hasElements()) {
                emptySegments.push_back(s);
            }
        }
        score->undo(new ChangeMeasureLen(sm, sm->ticks() - len));
    }

    // The annotations of an emptied segment are cloned onto the next ChordRest segment, which may
    // lie in a later measure. Annotations stay where they are when no such segment exists.
    for (Segment* s : emptySegments) {
        Segment* next = s->next1(SegmentType::ChordRest);
        if (!next) {
            continue;
        }
        const std::vector<EngravingItem*> annotations = s->annotations();
        for (EngravingItem* a : annotations) {
            EngravingItem* clone = a->clone();
            clone->setParent(next);
            undoRemoveElement(a);
            undoAddElement(clone);
        }
    }
}
}
