#include "anchors.h"

#include <algorithm>

#include "global/log.h"

#include "engravingitem.h"
#include "factory.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "spannersegment.h"
#include "spanner.h"
#include "staff.h"
#include "timesig.h"
#include "timetickanchor.h"

using namespace tes::engraving;

namespace {
constexpr size_t ANCHORS_ALL_VOICES = 4;

bool anchorsIsAnchorable(const Segment* s)
{
    return s->segmentType() == SegmentType::ChordRest || s->segmentType() == SegmentType::TimeTick;
}

Segment* anchorsStep(const Segment* s, bool forward)
{
    return forward ? s->next1(SegmentType::ChordRest | SegmentType::TimeTick)
           : s->prev1(SegmentType::ChordRest | SegmentType::TimeTick);
}
}

void EditTimeTickAnchors::updateAnchors(const EngravingItem* item)
{
    Score* score = item ? item->score() : nullptr;
    if (!score) {
        return;
    }
    if (!item->allowTimeAnchor()) {
        score->resetShowAnchors();
        return;
    }
    Fraction start = item->tick();
    Fraction end = start;
    if (item->isSpannerSegment()) {
        if (const Spanner* sp = static_cast<const SpannerSegment*>(item)->spanner()) {
            start = sp->tick();
            end = sp->tick2();
        }
    }
    Measure* m1 = score->tick2measure(start);
    Measure* m2 = score->tick2measure(end);
    if (!m1 || !m2) {
        return;
    }
    const size_t staffIdx = item->staffIdx();
    MeasureBase* from = m1->prevMeasure() ? static_cast<MeasureBase*>(m1->prevMeasure()) : m1;
    for (MeasureBase* mb = from; mb && mb->tick() <= m2->tick(); mb = mb->next()) {
        if (mb->isMeasure()) {
            updateAnchors(static_cast<Measure*>(mb), staffIdx);
        }
    }
    size_t voice = item->voice();
    if (item->hasVoiceAssignmentProperties()
        && item->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != VoiceAssignment::CURRENT_VOICE_ONLY) {
        voice = ANCHORS_ALL_VOICES;
    }
    ShowAnchors show;
    show.voiceIdx = voice;
    show.staffIdx = staffIdx;
    show.endStaffIdx = staffIdx + 1;
    show.startTickMainRegion = start;
    show.endTickMainRegion = end;
    show.startTickExtendedRegion = m1->tick();
    show.endTickExtendedRegion = m2->tick() + m2->ticks();
    score->setShowAnchors(show);
    item->triggerLayout();
}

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
    if (step > Fraction(0, 1)) {
        for (Fraction t(0, 1); t <= measure->ticks(); t += step) {
            ticks.insert(t.reduced());
        }
    }
    for (const Segment* s = measure->first(SegmentType::ChordRest | SegmentType::TimeTick); s;
         s = s->next(SegmentType::ChordRest | SegmentType::TimeTick)) {
        ticks.insert(s->rtick().reduced());
    }
    for (const Fraction& t : ticks) {
        createTimeTickAnchor(measure, t, staffIdx);
    }
    updateLayout(measure);
}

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
        const track_idx_t track = linked->idx() * VOICES;
        EngravingItem* e = seg->element(track);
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
}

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
