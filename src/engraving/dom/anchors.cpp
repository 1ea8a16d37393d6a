/*
 * Builds time-tick anchors, the extra positions inside measures that items can attach to, and
 * moves attached items between segments by key or drag. EditTimeTickAnchors fills measures with
 * TimeTickAnchor elements at an even subdivision of the beat on one staff and its linked staves,
 * lays them out, and stores on the score (ShowAnchors) which region to display. MoveElementAnchors
 * works from an item's parent segment: it picks a target chord-rest or time-tick segment,
 * re-parents the item through undoable calls, and carries along text snapped before or after it
 * and the ends of snapped lines. After a key move, checkMeasureBoundariesAndMoveIfNeed settles an
 * item sitting on a barline onto the side its end-of-previous flag asks for.
 */
#include "anchors.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "editdata.h"
#include "engravingitem.h"
#include "factory.h"
#include "figuredbass.h"
#include "linesegment.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "sline.h"
#include "spannersegment.h"
#include "spanner.h"
#include "staff.h"
#include "system.h"
#include "timesig.h"
#include "timetickanchor.h"

#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/measurelayout.h"

using namespace tes::engraving;

namespace {
// Stored in ShowAnchors.voiceIdx in place of a single voice when an item applies to more than its
// current voice.
constexpr size_t kAnchorsAllVoices = 4;

bool anchorsIsAnchorable(const Segment* s)
{
    return s->segmentType() == SegmentType::ChordRest || s->segmentType() == SegmentType::TimeTick;
}

// Steps one segment over chord-rest and time-tick segments only, skipping every other segment
// type.
Segment* anchorsStep(const Segment* s, bool forward)
{
    return forward ? s->next1(SegmentType::ChordRest | SegmentType::TimeTick)
           : s->prev1(SegmentType::ChordRest | SegmentType::TimeTick);
}
}

// Anchors the staff's measures from the one before the item's start to the one holding its end,
// then records two regions. Example in whole notes with 4/4 measures: a spanner from 1/4 to 9/4
// gives a main region 1/4..9/4 and an extended region 0..3, the whole measures it touches.
void EditTimeTickAnchors::updateAnchors(const EngravingItem* item)
{
    Score* score = item ? item->score() : nullptr;
    if (!score) {
        return;
    }
    // Items that take no time anchors clear the display and create nothing.
    if (!item->allowTimeAnchor()) {
        score->resetShowAnchors();
        return;
    }
    Fraction start = item->tick();
    Fraction end = start;
    // A spanner segment stands for its whole spanner, so the range is the spanner's, not the
    // segment's tick.
    if (item->isSpannerSegment()) {
        if (const Spanner* sp = static_cast<const SpannerSegment*>(item)->spanner()) {
            start = sp->tick();
            end = sp->tick2();
        }
    }
    Measure* m1 = score->tick2measure(start);
    Measure* m2 = score->tick2measure(end);
    // With no measure at either tick nothing is created and the stored ShowAnchors is left
    // untouched.
    if (!m1 || !m2) {
        return;
    }
    const size_t staffIdx = item->staffIdx();
    // Starts one measure early when there is a previous measure, so that measure gets anchors as
    // well; the loop skips frames and other non-measure bases.
    MeasureBase* from = m1->prevMeasure() ? static_cast<MeasureBase*>(m1->prevMeasure()) : m1;
    for (MeasureBase* mb = from; mb && mb->tick() <= m2->tick(); mb = mb->next()) {
        if (mb->isMeasure()) {
            updateAnchors(static_cast<Measure*>(mb), staffIdx);
        }
    }
    size_t voice = item->voice();
    // Any voice assignment other than current-voice-only shows the anchors of all voices.
    if (item->hasVoiceAssignmentProperties()
        && item->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY) {
        voice = kAnchorsAllVoices;
    }
    ShowAnchors show;
    show.voiceIdx = voice;
    show.staffIdx = staffIdx;
    // A one-staff range.
    show.endStaffIdx = staffIdx + 1;
    show.startTickMainRegion = start;
    show.endTickMainRegion = end;
    show.startTickExtendedRegion = m1->tick();
    show.endTickExtendedRegion = m2->tick() + m2->ticks();
    score->setShowAnchors(show);
    // Requests a relayout so the new anchors and regions get drawn.
    item->triggerLayout();
}

// Anchors one measure at half the time signature's beat unit, divided by the local stretch.
// Example: 3/4 with stretch 1 gives step 1/8 and ticks 0, 1/8, ..., 6/8, seven positions including
// the measure end; with stretch 2 the step is 1/16. Without a usable staff time signature the
// measure's own denominator is used, or 4 if that is zero.
void EditTimeTickAnchors::updateAnchors(Measure* measure, size_t staffIdx, const std::set<Fraction>& extraTicks)
{
    Score* score = measure ? measure->score() : nullptr;
    ON_ASSERT_FAILED(score && staffIdx < score->nstaves()) {
        return;
    }
    const Staff* staff = score->staff(staffIdx);
    const TimeSig* ts = staff->timeSig(measure->tick());
    Fraction step;
    if (ts && ts->sig().denominator() > 0) {
        step = Fraction(1, 2 * ts->sig().denominator()) / ts->stretch();
    } else {
        const int d = measure->timesig().denominator() > 0 ? measure->timesig().denominator() : 4;
        step = Fraction(1, 2 * d);
    }
    std::set<Fraction> ticks = extraTicks;
    // A step of zero or less would never advance t, so the subdivision is skipped and only
    // extraTicks and existing segments are anchored.
    if (step > Fraction(0, 1)) {
        // The bound is inclusive, so the measure's end tick also gets an anchor; anchorsScoreEnd
        // and end-of-previous moves rely on it.
        for (Fraction t(0, 1); t <= measure->ticks(); t += step) {
            ticks.insert(t.reduced());
        }
    }
    // Existing chord-rest and time-tick positions are added too; the set merges duplicates, and
    // reduced() keeps each stored value in lowest terms.
    for (const Segment* s = measure->first(SegmentType::ChordRest | SegmentType::TimeTick); s;
         s = s->next(SegmentType::ChordRest | SegmentType::TimeTick)) {
        ticks.insert(s->rtick().reduced());
    }
    // Anchors that already exist are reused, so running this again on the same measure adds none.
    for (const Fraction& t : ticks) {
        createTimeTickAnchor(measure, t, staffIdx);
    }
    updateLayout(measure);
}

// Puts an anchor at relTick in the matching measure of each linked staff, using the
// multimeasure-rest-aware lookup for other scores. Returns the anchor placed in the given measure,
// or null if none was placed there.
TimeTickAnchor* EditTimeTickAnchors::createTimeTickAnchor(Measure* measure, const Fraction& relTick, size_t staffIdx)
{
    Score* score = measure->score();
    Staff* staff = score ? score->staff(staffIdx) : nullptr;
    ON_ASSERT_FAILED(staff) {
        return nullptr;
    }
    TimeTickAnchor* result = nullptr;
    for (Staff* linked : staff->staffList()) {
        ON_ASSERT_FAILED(linked) {
            continue;
        }
        Score* linkedScore = linked->score();
        Measure* m = linkedScore == score ? measure : (linkedScore ? linkedScore->tick2measureMM(measure->tick()) : nullptr);
        if (!m) {
            continue;
        }
        Segment* seg = m->getSegmentR(SegmentType::TimeTick, relTick);
        // Anchors live on the staff's first track.
        const track_idx_t track = linked->idx() * kVoices;
        EngravingItem* e = seg->element(track);
        // An element already on that track is reused only if it is a time tick anchor.
        TimeTickAnchor* anchor = e && e->type() == ElementType::TIME_TICK_ANCHOR ? static_cast<TimeTickAnchor*>(e) : nullptr;
        if (!anchor) {
            anchor = Factory::createTimeTickAnchor(seg);
            anchor->setParent(seg);
            anchor->setTrack(track);
            seg->add(anchor);
        }
        if (m == measure) {
            result = anchor;
        }
    }
    return result;
}

void EditTimeTickAnchors::updateLayout(Measure* measure)
{
    measure->computeTicks();
    // New anchors stand at the measure's start until placed: a drag looking up the segment under
    // the pointer before the next layout would find them there.
    if (Score* score = measure->score()) {
        // Lays out only this measure's anchors with a fresh context rather than the whole score.
        rendering::score::LayoutContext ctx(score);
        rendering::score::MeasureLayout::layoutTimeTickAnchors(measure, ctx);
    }
}

// Rehearsal marks, fret diagrams and harmonies cannot anchor to the end of the previous measure,
// so Alt never toggles that flag on them.
bool MoveElementAnchors::canAnchorToEndOfPrevious(const EngravingItem* item)
{
    switch (item->type()) {
    case ElementType::REHEARSAL_MARK:
    case ElementType::FRET_DIAGRAM:
    case ElementType::HARMONY:
        return false;
    default:
        return true;
    }
}

// Moves past every segment sharing the start's tick, then, if it lands on a time-tick segment,
// prefers a chord-rest at the same tick. Example forward from a chord-rest at 1/4: the time-tick
// segment at 1/4 is skipped, the one at 3/8 is found, and a chord-rest at 3/8 is returned instead
// if there is one.
Segment* MoveElementAnchors::findNewAnchorableSegment(Segment* segment, bool forward)
{
    if (!segment) {
        return nullptr;
    }
    Segment* s = anchorsStep(segment, forward);
    while (s && s->tick() == segment->tick()) {
        s = anchorsStep(s, forward);
    }
    if (!s || s->segmentType() == SegmentType::ChordRest) {
        return s;
    }
    Segment* cr = forward ? s->next1(SegmentType::ChordRest) : s->prev1(SegmentType::ChordRest);
    if (cr && cr->tick() == s->tick()) {
        return cr;
    }
    static_cast<void>(anchorsIsAnchorable);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Moving items between anchors

namespace {
// Key codes and modifier bit masks compared with EditData's key and modifiers; modifiers are
// tested with bitwise and.
constexpr int kAnchorsKeyHome = 0x01000010;
constexpr int kAnchorsKeyEnd = 0x01000011;
constexpr int kAnchorsKeyLeft = 0x01000012;
constexpr int kAnchorsKeyRight = 0x01000014;
constexpr int kAnchorsShift = 0x02000000;
constexpr int kAnchorsControl = 0x04000000;
constexpr int kAnchorsAlt = 0x08000000;

bool anchorsEndFlag(const EngravingItem* item)
{
    // An unset or invalid property reads as false.
    const PropertyValue v = item->getProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS);
    return v.isValid() && v.value<bool>();
}

Segment* anchorsParentSegment(const EngravingItem* item)
{
    // Null for an item without a parent or whose parent is not a segment; every mover below starts
    // from this segment.
    EngravingObject* p = item ? item->explicitParent() : nullptr;
    return p && p->isSegment() ? static_cast<Segment*>(p) : nullptr;
}

// Line segment types whose line start or end follows a snapped text item in moveSnappedItems.
bool anchorsIsTextLineBaseSegment(const EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
        return true;
    default:
        return false;
    }
}

double anchorsFinite(double v)
{
    // A non-finite coordinate counts as 0 so the offset delta stays finite.
    return std::isfinite(v) ? v : 0.0;
}

//! The first chord-rest segment of a measure, null without a measure.
Segment* anchorsFirstCR(const Measure* m)
{
    return m ? m->first(SegmentType::ChordRest) : nullptr;
}

//! At the end of the score: the anchors of the last measure and the segment at its end.
Segment* anchorsScoreEnd(Score* score, staff_idx_t staffIdx)
{
    Measure* last = score ? score->lastMeasure() : nullptr;
    if (!last) {
        return nullptr;
    }
    // The last measure is anchored first; since its anchors include the end tick, the lookup at
    // endTick has a time-tick segment to find.
    EditTimeTickAnchors::updateAnchors(last, staffIdx);
    return last->getChordRestOrTimeTickSegment(last->endTick());
}
}

// Handles the end-of-previous flag and the step together. Traces with flag e: no Alt and e clear
// moves plainly; no Alt and e set clears the flag, then Left also moves while Right stays put; Alt
// with e clear sets the flag, then Right moves and Left stays put.
void MoveElementAnchors::moveElementAnchors(EngravingItem* item, int key, int modifiers)
{
    if (!anchorsParentSegment(item)) {
        return;
    }
    const bool e = anchorsEndFlag(item);
    const bool toggle = (modifiers & kAnchorsAlt) ? canAnchorToEndOfPrevious(item) : e;
    bool move = true;
    if (toggle) {
        item->undoChangeProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS, !e, item->propertyFlags(Pid::ANCHOR_TO_END_OF_PREVIOUS));
        move = (key == kAnchorsKeyLeft && e) || (key == kAnchorsKeyRight && !e);
    }
    if (move) {
        moveSegment(item, key == kAnchorsKeyRight);
        EditTimeTickAnchors::updateAnchors(item);
    }
    // Runs even when nothing moved, since a flag change alone can require a move across the
    // barline.
    checkMeasureBoundariesAndMoveIfNeed(item);
}

Segment* MoveElementAnchors::getNewSegment(EngravingItem* item, bool forward)
{
    Segment* cur = anchorsParentSegment(item);
    if (!cur) {
        return nullptr;
    }
    // Rehearsal marks jump a whole measure, to the first chord-rest of the next or previous
    // measure with multimeasure rests taken into account.
    if (item->type() == ElementType::REHEARSAL_MARK) {
        const Measure* m = cur->measure();
        const Measure* target = m ? (forward ? m->nextMeasureMM() : m->prevMeasureMM()) : nullptr;
        return anchorsFirstCR(target);
    }
    return findNewAnchorableSegment(cur, forward);
}

void MoveElementAnchors::moveSegment(EngravingItem* item, bool forward)
{
    Segment* cur = anchorsParentSegment(item);
    Segment* target = getNewSegment(item, forward);
    if (!cur || !target) {
        return;
    }
    // The tick difference is passed on so snapped lines can shift their start or end by the same
    // amount.
    moveSegment(item, target, target->tick() - cur->tick());
}

void MoveElementAnchors::moveSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff)
{
    switch (item->type()) {
    case ElementType::HARMONY:
    case ElementType::FRET_DIAGRAM:
        doMoveHarmonyOrFretDiagramSegment(item, newSeg, tickDiff);
        break;
    case ElementType::FIGURED_BASS:
        doMoveSegment(static_cast<FiguredBass*>(item), newSeg, tickDiff);
        break;
    default:
        doMoveSegment(item, newSeg, tickDiff);
        break;
    }
}

// Settles an item on a barline. With the end flag set at a measure's start, it moves to the
// previous measure's time-tick segment at the same tick, creating an anchor at that measure's end
// if needed. Without the flag at a measure's end, it moves to the next chord-rest at that tick.
// Example: flag set on an item at rtick 0 of a measure starting at 2 whole notes moves it to the
// previous measure's anchor at 2.
void MoveElementAnchors::checkMeasureBoundariesAndMoveIfNeed(EngravingItem* item)
{
    Segment* s = anchorsParentSegment(item);
    Measure* m = s ? s->measure() : nullptr;
    if (!m) {
        return;
    }
    const Fraction t = s->tick();
    const bool e = anchorsEndFlag(item);
    const Fraction end = m->tick() + m->ticks();
    Measure* p = m->prevMeasure();
    Segment* found = nullptr;
    bool atStart = s->rtick() == Fraction(0, 1);
    if (atStart && e && p) {
        found = p->findSegment(SegmentType::TimeTick, t);
        if (!found) {
            // relTick p->ticks() is the previous measure's end tick; layout follows so the new
            // segment holds its place.
            TimeTickAnchor* anchor = EditTimeTickAnchors::createTimeTickAnchor(p, p->ticks(), item->staffIdx());
            EditTimeTickAnchors::updateLayout(p);
            found = anchor && anchor->explicitParent() && anchor->explicitParent()->isSegment() ? static_cast<Segment*>(anchor->explicitParent()) : nullptr;
        }
        if (!found) {
            return;
        }
    } else {
        // A measure of length 0 starts and ends at once: its start is also its end.
        if (atStart && !(m->ticks() == Fraction(0, 1) && !e)) {
            return;
        }
        if (t != end || e) {
            return;
        }
        found = s->next1(SegmentType::ChordRest);
        if (!found) {
            return;
        }
    }
    // Any found segment at a different tick is refused, so the item never changes time here.
    if (found->tick() != t) {
        return;
    }
    moveSegment(item, found, Fraction(0, 1));
}

// Drags with Shift or Control held are ignored. Anchors are refreshed before the search so
// time-tick segments exist to land on, and targets inside multimeasure rests are refused.
void MoveElementAnchors::moveElementAnchorsOnDrag(EngravingItem* item, EditData& ed)
{
    Segment* cur = anchorsParentSegment(item);
    if (!cur || (ed.modifiers & (kAnchorsShift | kAnchorsControl))) {
        return;
    }
    EditTimeTickAnchors::updateAnchors(item);
    Segment* target = findNewAnchorableSegmentFromDrag(item, cur);
    if (!target || target == cur) {
        return;
    }
    const Measure* tm = target->measure();
    if (tm && tm->isMMRest()) {
        return;
    }
    const orva::PointF oldOffset = item->offset();
    moveSegment(item, target, target->tick() - cur->tick());
    // The offset is rebased after the move so the item keeps its place on the page.
    rebaseOffsetOnMoveSegment(item, oldOffset, target, cur);
}

// Picks the first measure of the system whose right edge lies past the item's x relative to the
// system. Example: measures at x 0 width 200 and x 200 width 150 with dx 250 choose the second.
// Null when dx lies past every measure.
Segment* MoveElementAnchors::findNewAnchorableSegmentFromDrag(EngravingItem* item, Segment* curSeg)
{
    const Measure* cm = curSeg ? curSeg->measure() : nullptr;
    const System* sys = cm ? cm->system() : nullptr;
    if (!sys) {
        return nullptr;
    }
    const orva::PointF itemPos = item->canvasPos();
    const double dx = itemPos.x() - sys->canvasPos().x();
    for (MeasureBase* mb : sys->measures()) {
        if (!mb->isMeasure()) {
            continue;
        }
        const Measure* m = static_cast<const Measure*>(mb);
        if (m->x() + m->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() <= dx) {
            continue;
        }
        // The segment nearest the item's x among chord-rests and anchors on its staff; a
        // chord-rest at the same tick wins over the anchor.
        const track_idx_t strack = item->staffIdx() * kVoices;
        Segment* seg = m->searchSegment(itemPos.x() - m->canvasPos().x(), SegmentType::ChordRest | SegmentType::TimeTick,
                                        strack, strack + kVoices, curSeg, 0.5);
        if (seg && seg->segmentType() == SegmentType::TimeTick) {
            if (Segment* cr = m->findSegmentR(SegmentType::ChordRest, seg->rtick())) {
                seg = cr;
            }
        }
        return seg;
    }
    return nullptr;
}

// Subtracts the page distance between the new and old segments from the offset. Example: a new
// segment 40 units right of the old one turns an offset of (0, -5) into (-40, -5); snapped text
// before and after shifts by the same delta.
void MoveElementAnchors::rebaseOffsetOnMoveSegment(EngravingItem* item, const orva::PointF& oldOffset, Segment* newSeg,
                                                   Segment* oldSeg)
{
    const orva::PointF np = newSeg->pagePos();
    const orva::PointF op = oldSeg->pagePos();
    const orva::PointF delta(anchorsFinite(np.x()) - anchorsFinite(op.x()), anchorsFinite(np.y()) - anchorsFinite(op.y()));
    item->setOffset(oldOffset - delta);
    const EngravingItem::LayoutData* ld = item->ldata();
    for (EngravingItem* snapped : { ld->itemSnappedBefore(), ld->itemSnappedAfter() }) {
        if (snapped && snapped->isTextBase()) {
            snapped->setOffset(snapped->offset() - delta);
        }
    }
}

// Line targets by key. Lines allowing time anchors step by anchor, or by measure with Control;
// others step to the next or previous segment with elements on the staff. Home goes to its
// system's first chord-rest, or to the previous system's when already there. End goes to the
// measure after the system, or to the score end.
Segment* MoveElementAnchors::findNewAnchorSegmentForLine(LineSegment* lineSegment, const EditData& ed, Segment* curSeg)
{
    if (!lineSegment || !curSeg) {
        return nullptr;
    }
    const SLine* line = lineSegment->line();
    Score* score = lineSegment->score();
    const staff_idx_t staffIdx = lineSegment->staffIdx();
    const bool control = ed.modifiers & kAnchorsControl;
    Measure* m = curSeg->measure();
    switch (ed.key) {
    case kAnchorsKeyRight:
        if (line && line->allowTimeAnchor()) {
            if (!control) {
                return findNewAnchorableSegment(curSeg, true);
            }
            Measure* next = m ? m->nextMeasure() : nullptr;
            return next ? anchorsFirstCR(next) : anchorsScoreEnd(score, staffIdx);
        }
        {
            const Measure* lastM = score ? score->lastMeasure() : nullptr;
            const Segment* lastCR = lastM ? lastM->last(SegmentType::ChordRest) : nullptr;
            // A line already ending on the score's last chord-rest can only extend to the score's
            // last segment.
            if (curSeg == lastCR && line && line->endSegment() == curSeg) {
                return score->lastSegment();
            }
        }
        return curSeg->next1WithElemsOnStaff(staffIdx);
    case kAnchorsKeyLeft:
        if (line && line->allowTimeAnchor()) {
            if (!control) {
                return findNewAnchorableSegment(curSeg, false);
            }
            if (!m) {
                return nullptr;
            }
            // At a measure's start Control+Left goes to the previous measure's first chord-rest,
            // null without one; elsewhere to this measure's first chord-rest.
            if (curSeg->rtick() == Fraction(0, 1) || curSeg == anchorsFirstCR(m)) {
                return anchorsFirstCR(m->prevMeasure());
            }
            return anchorsFirstCR(m);
        }
        return curSeg->prev1WithElemsOnStaff(staffIdx);
    case kAnchorsKeyHome: {
        const System* sys = m ? m->system() : nullptr;
        const Measure* first = sys ? sys->firstMeasure() : nullptr;
        if (!first) {
            return nullptr;
        }
        if (curSeg == anchorsFirstCR(first) && first->prevMeasure()) {
            const System* prevSys = first->prevMeasure()->system();
            // Without a previous system the previous measure itself is used.
            const Measure* pf = prevSys ? prevSys->firstMeasure() : first->prevMeasure();
            return anchorsFirstCR(pf);
        }
        return anchorsFirstCR(first);
    }
    case kAnchorsKeyEnd: {
        const System* sys = m ? m->system() : nullptr;
        const Measure* last = sys ? sys->lastMeasure() : nullptr;
        const Measure* after = last ? last->nextMeasure() : nullptr;
        return after ? anchorsFirstCR(after) : anchorsScoreEnd(score, staffIdx);
    }
    default:
        return nullptr;
    }
}

// Before re-parenting, removes each linked copy whose measure differs in multimeasure-rest state
// from the item's own, unlinking and removing its child items first. Snapped items then follow to
// newSeg.
void MoveElementAnchors::doMoveSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff)
{
    ON_ASSERT_FAILED(item->explicitParent() && item->explicitParent()->isSegment()) {
        return;
    }
    Score* score = item->score();
    const Segment* cur = static_cast<Segment*>(item->explicitParent());
    const Measure* cm = cur->measure();
    const bool inMMRest = cm && cm->isMMRest();
    for (EngravingObject* o : item->linkList()) {
        if (o == item || !o->isEngravingItem()) {
            continue;
        }
        EngravingItem* copy = static_cast<EngravingItem*>(o);
        const Segment* cs = anchorsParentSegment(copy);
        const Measure* lm = cs ? cs->measure() : nullptr;
        if (!lm || lm->isMMRest() == inMMRest) {
            continue;
        }
        const EngravingObjectList children = copy->children();
        for (EngravingObject* c : children) {
            if (c->isEngravingItem()) {
                c->undoUnlink();
                copy->score()->undoRemoveElement(static_cast<EngravingItem*>(c), false);
            }
        }
        copy->undoUnlink();
        copy->score()->undoRemoveElement(copy, false);
    }
    score->undoChangeParent(item, newSeg, item->staffIdx());
    moveSnappedItems(item, newSeg, tickDiff);
}

// After the move, trims figured bass durations on the staff. Forward example: the item at 1 with
// length 1/2 moves to 5/4; a figured bass at 3/2 lies before 7/4, so the item's length becomes
// 1/4. Backward: the nearest earlier figured bass is cut to end at the new tick, e.g. one at 0
// with length 1 becomes 1/2 when the item moves to 1/2.
void MoveElementAnchors::doMoveSegment(FiguredBass* item, Segment* newSeg, const Fraction& tickDiff)
{
    ON_ASSERT_FAILED(item->explicitParent() && item->explicitParent()->isSegment()) {
        return;
    }
    Segment* oldSeg = static_cast<Segment*>(item->explicitParent());
    doMoveSegment(static_cast<EngravingItem*>(item), newSeg, tickDiff);
    const track_idx_t strack = item->staffIdx() * kVoices;
    const track_idx_t etrack = strack + kVoices;
    auto figuredBassAt = [strack, etrack, item](const Segment* s) -> FiguredBass* {
        for (EngravingItem* a : s->annotations()) {
            if (a != item && a->type() == ElementType::FIGURED_BASS && a->track() >= strack && a->track() < etrack) {
                return static_cast<FiguredBass*>(a);
            }
        }
        return nullptr;
    };
    const Fraction newTick = newSeg->tick();
    const SegmentType types = SegmentType::ChordRest | SegmentType::TimeTick;
    if (newTick > oldSeg->tick()) {
        const Fraction end = newTick + item->ticks();
        for (Segment* s = newSeg->next1(types); s && s->tick() <= end; s = s->next1(types)) {
            if (FiguredBass* fb = figuredBassAt(s)) {
                item->setTicks(fb->tick() - newTick);
                break;
            }
        }
    } else if (newTick < oldSeg->tick()) {
        const Measure* nm = newSeg->measure();
        for (Segment* s = newSeg->prev1(types); s; s = s->prev1(types)) {
            // The backward search stops once it leaves the new segment's measure for an earlier
            // one.
            if (nm && s->measure() != nm && s->tick() < nm->tick()) {
                break;
            }
            if (FiguredBass* fb = figuredBassAt(s)) {
                const Fraction maxLen = newTick - fb->tick();
                if (fb->ticks() > maxLen) {
                    fb->setTicks(maxLen);
                }
                break;
            }
        }
    }
}

// Harmony and fret diagrams are placed on a chord-rest segment at the new tick in every linked
// score, so a time-tick target is swapped for the chord-rest segment of the item's own score. The
// old tick is read before the move because the item's tick changes with it; chord-rest segments
// left empty there are then removed.
void MoveElementAnchors::doMoveHarmonyOrFretDiagramSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff)
{
    Segment* target = newSeg;
    const EngravingObjectList links = item->linkList();
    for (EngravingObject* o : links) {
        Score* sc = o->score();
        Measure* m = sc ? sc->tick2measure(newSeg->tick()) : nullptr;
        if (!m) {
            continue;
        }
        Segment* s = m->undoGetSegment(SegmentType::ChordRest, newSeg->tick());
        if (sc == item->score()) {
            target = s;
        }
    }
    const Fraction oldTick = item->tick();
    doMoveSegment(item, target, tickDiff);
    for (EngravingObject* o : links) {
        Score* sc = o->score();
        Measure* m = sc ? sc->tick2measure(oldTick) : nullptr;
        Segment* s = m ? m->findSegment(SegmentType::ChordRest, oldTick) : nullptr;
        if (!s) {
            continue;
        }
        s->checkEmpty();
        if (s->empty()) {
            sc->undoRemoveElement(s);
        }
    }
}

// Carries snapped items along. Text snapped after is re-parented recursively; a line snapped after
// moves its start by tickDiff. Text snapped before is re-parented one by one; a line ending the
// chain before moves its end. Example: tickDiff 1/4 moves a line ending at 1 to 5/4.
void MoveElementAnchors::moveSnappedItems(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff)
{
    Score* score = item->score();
    auto moveAfter = [&](EngravingItem* from) {
        EngravingItem* after = from->ldata()->itemSnappedAfter();
        if (!after) {
            return;
        }
        if (after->isTextBase()) {
            // Items already on newSeg are skipped, so none is moved twice.
            if (after->explicitParent() != newSeg) {
                score->undoChangeParent(after, newSeg, after->staffIdx());
                moveSnappedItems(after, newSeg, tickDiff);
            }
        } else if (anchorsIsTextLineBaseSegment(after)) {
            SLine* line = static_cast<LineSegment*>(after)->line();
            // A line that already starts at the new tick is left unchanged.
            if (line && line->tick() != newSeg->tick()) {
                line->undoMoveStart(tickDiff);
            }
        }
    };
    moveAfter(item);
    EngravingItem* before = item->ldata()->itemSnappedBefore();
    while (before && before->isTextBase() && before->explicitParent() != newSeg) {
        score->undoChangeParent(before, newSeg, before->staffIdx());
        moveAfter(before);
        before = before->ldata()->itemSnappedBefore();
    }
    if (before && anchorsIsTextLineBaseSegment(before)) {
        SLine* line = static_cast<LineSegment*>(before)->line();
        if (line && line->tick2() != newSeg->tick()) {
            line->undoMoveEnd(tickDiff);
        }
    }
}
