// Chord/rest lookup by position and cursor movement across systems, frames and sections.

#include "global/log.h"

#include "engraving/style/style.h"

#include "chordrest.h"
#include "measure.h"
#include "measurebase.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// A rest flagged as a gap is treated as if the track were empty there.
bool navIsGapRest(const EngravingItem* e)
{
    return e && e->isRest() && static_cast<const Rest*>(e)->isGap();
}

ChordRest* navChordRestAt(const Segment* s, track_idx_t track)
{
    EngravingItem* e = s ? s->element(track) : nullptr;
    return (e && e->isChordRest()) ? static_cast<ChordRest*>(e) : nullptr;
}

// An open tick of -1/1 is printed as -1 rather than as a tick count.
int navIntTicks(const Fraction& f)
{
    return f == Fraction(-1, 1) ? -1 : f.ticks();
}

bool navMMRestsShown(const Score* score)
{
    return score->style().value(Sid::createMultiMeasureRests).value<bool>();
}

//! The first chord/rest of the track from the measure's first segment on.
ChordRest* navFirstChordRest(const Measure* m, track_idx_t track)
{
    const Segment* s = m ? m->first() : nullptr;
    return s ? s->nextChordRest(track, false) : nullptr;
}

// HBox, VBox, TBox and FBox are the measure bases counted as frames.
bool navIsFrame(const MeasureBase* mb)
{
    return mb->isHBox() || mb->isVBox() || mb->isTBox() || mb->isFBox();
}
}

// The result is the last chord or rest in the track at or before the tick within its measure,
// skipping gap rests. If no segment at or before the tick holds an element, the measure's first
// ChordRest segment is used.
ChordRest* Score::findCR(Fraction tick, track_idx_t track) const
{
    Measure* m = tick2measureMM(tick);
    if (!m) {
        return nullptr;
    }
    // A multi-measure rest is searched from its own start, so its rest is found for any tick it
    // covers.
    if (m->isMMRest()) {
        tick = m->tick();
    }
    Segment* s = m->first(SegmentType::ChordRest);
    if (!s) {
        return nullptr;
    }
    for (Segment* ns = s; ns; ns = ns->next(SegmentType::ChordRest)) {
        if (ns->tick() > tick) {
            break;
        }
        EngravingItem* el = ns->element(track);
        if (el && !navIsGapRest(el)) {
            s = ns;
        }
    }
    EngravingItem* el = s->element(track);
    if (!el || navIsGapRest(el) || !el->isChordRest()) {
        return nullptr;
    }
    return static_cast<ChordRest*>(el);
}

ChordRest* Score::findChordRestEndingBeforeTickInStaff(const Fraction& tick, staff_idx_t staffIdx) const
{
    return findChordRestEndingBeforeTickInStaffAndVoice(tick, staffIdx, false, 0);
}

ChordRest* Score::findChordRestEndingBeforeTickInStaffAndVoice(const Fraction& tick, staff_idx_t staffIdx,
                                                                 voice_idx_t voice) const
{
    return findChordRestEndingBeforeTickInStaffAndVoice(tick, staffIdx, true, voice);
}

ChordRest* Score::findChordRestEndingBeforeTickInStaffAndVoice(const Fraction& tick, staff_idx_t staffIdx, bool useVoice,
                                                                 voice_idx_t voice) const
{
    // Stepping back by 1/1920 finds the measure holding the time just before the tick. A tick at a
    // measure's start therefore searches the previous measure.
    Fraction t = tick - Fraction(1, 1920);
    Measure* m = tick2measureMM(t);
    if (!m) {
        LOGD("findCRinStaff: no measure for tick %d", navIntTicks(t));
        return nullptr;
    }
    if (m->isMMRest()) {
        t = m->tick();
    }
    Segment* s0 = m->first(SegmentType::ChordRest);
    if (!s0) {
        return nullptr;
    }
    // Four tracks per staff are assumed. With a voice given, only that voice's track is searched;
    // otherwise all four are.
    const track_idx_t firstTrack = staffIdx * 4 + (useVoice ? voice : 0);
    const track_idx_t endTrack = useVoice ? firstTrack + 1 : staffIdx * 4 + 4;

    Segment* best = s0;
    track_idx_t bestTrack = firstTrack;
    Fraction bestEnd(-1, 1);
    for (Segment* s = s0; s && !(s->tick() > t); s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = firstTrack; track < endTrack; ++track) {
            ChordRest* cr = navChordRestAt(s, track);
            if (!cr) {
                continue;
            }
            const Fraction end = cr->tick() + cr->actualTicks();
            // The winner is the chord or rest ending latest but not after the tick, and ties go to
            // the later one. With tick 1/2, a quarter and a half both at 0 end at 1/4 and 1/2, so
            // the half wins.
            if (!(end < bestEnd) && !(end > tick)) {
                best = s;
                bestTrack = track;
                bestEnd = end;
            }
        }
    }
    // If nothing qualified, the first segment's chord or rest on the first track is returned,
    // whatever its end.
    return navChordRestAt(best, bestTrack);
}

ChordRest* Score::findChordRestEndingBeforeTickInTrack(const Fraction& tick, track_idx_t track) const
{
    const Fraction t = tick - Fraction(1, 1920);
    Measure* m = tick2measureMM(t);
    if (!m) {
        LOGD("findCRinStaff: no measure for tick %d", navIntTicks(tick));
        return nullptr;
    }
    // Only this one measure is searched, from its last segment back. The first chord or rest
    // ending at or before the tick is returned.
    for (Segment* s = m->last(SegmentType::ChordRest); s; s = s->prev(SegmentType::ChordRest)) {
        ChordRest* cr = navChordRestAt(s, track);
        if (cr && !(cr->tick() + cr->actualTicks() > tick)) {
            return cr;
        }
    }
    return nullptr;
}

// The cursor moves to the first chord or rest, in voice 0 of cr's staff, of the next or previous
// system. When no move is possible, cr itself comes back.
ChordRest* Score::cmdNextPrevSystem(ChordRest* cr, bool next)
{
    ON_ASSERT_FAILED(cr) {
        return nullptr;
    }
    Measure* crMeasure = cr->findMeasure();
    if (!crMeasure) {
        return cr;
    }
    Measure* m = crMeasure;
    // A measure outside any system is represented by its covering multi-measure rest.
    if (!m->system()) {
        m = m->coveringMMRestOrThis();
    }
    System* sys = m ? m->system() : nullptr;
    Measure* sysFirst = sys ? sys->firstMeasure() : nullptr;
    if (!sysFirst) {
        return cr;
    }
    const track_idx_t track0 = cr->staffIdx() * 4;
    Measure* target = nullptr;

    if (next) {
        Measure* sysLast = sys->lastMeasure();
        Measure* nm = sysLast ? sysLast->nextMeasure() : nullptr;
        if (nm) {
            if (!nm->system()) {
                nm = nm->coveringMMRestOrThis();
            }
            System* ns = nm ? nm->system() : nullptr;
            if (!ns || !ns->firstMeasure()) {
                return cr;
            }
            target = ns->firstMeasure();
        } else {
            // With no measure after this system, the move goes to the last measure, unless cr is
            // already there.
            Measure* last = lastMeasure();
            if (crMeasure == last) {
                return cr;
            }
            ChordRest* candidate = navFirstChordRest(last, track0);
            if (!candidate) {
                return cr;
            }
            // A last measure with no multi-measure rest count answers with its own first chord or
            // rest. Otherwise the target is lastMeasureMM().
            if (last->mmRestCount() < 1) {
                return candidate;
            }
            target = lastMeasureMM();
        }
    } else {
        const Measure* scoreFirst = firstMeasure();
        const bool atScoreStart = sysFirst == scoreFirst
                                  || (navMMRestsShown(this) && scoreFirst && sysFirst == scoreFirst->mmRest());
        if (atScoreStart) {
            target = sysFirst;
        } else {
            const Segment* crSeg = static_cast<const Segment*>(cr->findAncestor(ElementType::SEGMENT));
            // At the start of its system, the cursor moves to the previous system. Anywhere else
            // it first goes back to the start of the current system.
            const bool atSystemStart = crSeg == sysFirst->first(SegmentType::ChordRest)
                                       || (crMeasure->mmRest() && crMeasure->mmRest()->isFirstInSystem());
            if (atSystemStart) {
                Measure* pm = sysFirst->prevMeasureMM();
                if (!pm) {
                    return cr;
                }
                if (!pm->system()) {
                    pm = pm->coveringMMRestOrThis();
                }
                System* ps = pm ? pm->system() : nullptr;
                if (!ps || !ps->firstMeasure()) {
                    return cr;
                }
                target = ps->firstMeasure();
            } else {
                target = sysFirst;
            }
        }
    }
    // A target without a chord or rest in that track leaves the cursor on cr.
    ChordRest* result = navFirstChordRest(target, track0);
    return result ? result : cr;
}

MeasureBase* Score::cmdNextPrevFrame(MeasureBase* mb, bool next) const
{
    // The search starts at the neighbour, so mb itself is never returned. A null mb, or no frame
    // in that direction, gives null.
    for (MeasureBase* m = mb ? (next ? mb->next() : mb->prev()) : nullptr; m; m = next ? m->next() : m->prev()) {
        if (navIsFrame(m)) {
            return m;
        }
    }
    return nullptr;
}

// A frame stands for itself. A measure is represented by its first chord or rest on track 0, taken
// from its multi-measure rest when those are shown.
EngravingItem* Score::getScoreElementOfMeasureBase(MeasureBase* mb) const
{
    if (!mb) {
        return nullptr;
    }
    if (navIsFrame(mb)) {
        return mb;
    }
    Measure* m = mb->findMeasure();
    if (!m) {
        return nullptr;
    }
    if (navMMRestsShown(this) && m->mmRest()) {
        m = m->mmRest();
    }
    return navFirstChordRest(m, 0);
}

MeasureBase* Score::getNextPrevSectionBreak(MeasureBase* mb, bool next) const
{
    if (!mb) {
        return nullptr;
    }
    if (next) {
        for (MeasureBase* m = mb->next(); m; m = m->next()) {
            if (m->sectionBreak()) {
                return m;
            }
        }
        return nullptr;
    }
    for (MeasureBase* m = mb->prev(); m; m = m->prev()) {
        // Index 0 is checked before the break flag, so the walk back ends at first() even when
        // that measure base carries a break. If mb is first(), the loop does not run and first()
        // is returned too.
        if (m->index() == 0) {
            return first();
        }
        if (m->sectionBreak()) {
            return m;
        }
    }
    return first();
}

EngravingItem* Score::cmdNextPrevSection(EngravingItem* el, bool next) const
{
    MeasureBase* mb = el ? el->findMeasureBase() : nullptr;
    if (!mb) {
        return el;
    }
    if (next) {
        for (MeasureBase* m = mb->next(); m; m = m->next()) {
            if (m->sectionBreak()) {
                // If the break is on the last measure base, m->next() is null and the result is
                // null.
                return getScoreElementOfMeasureBase(m->next());
            }
        }
        return el;
    }

    // b0 is the break before mb, or first() when there is none.
    MeasureBase* b0 = getNextPrevSectionBreak(mb, false);
    const MeasureBase* scoreFirst = first();
    auto measureBaseOf = [](const EngravingItem* e) -> const MeasureBase* {
        return e ? e->findMeasureBase() : nullptr;
    };

    // For an element other than a chord or rest, the move is to the start of the current section.
    // When it is already there, the move goes to the start of the previous one.
    if (!el->isChordRest()) {
        if (mb == scoreFirst) {
            return el;
        }
        EngravingItem* candidate = getScoreElementOfMeasureBase(b0 ? b0->next() : nullptr);
        if (!candidate || measureBaseOf(candidate) != mb) {
            return candidate;
        }
        MeasureBase* b1 = getNextPrevSectionBreak(b0, false);
        if (b1 && b1->sectionBreak()) {
            return getScoreElementOfMeasureBase(b1->next());
        }
        return candidate;
    }

    // The section after b0 starts at b0 itself only when b0 is the score's first measure base.
    EngravingItem* candidate = getScoreElementOfMeasureBase(b0 == scoreFirst ? b0 : (b0 ? b0->next() : nullptr));
    if (!candidate) {
        return nullptr;
    }
    if (!candidate->isChordRest()
        || candidate->findAncestor(ElementType::SEGMENT) != el->findAncestor(ElementType::SEGMENT)) {
        return candidate;
    }
    MeasureBase* b1 = getNextPrevSectionBreak(b0, false);
    if (!b1) {
        return candidate;
    }
    if (b1->sectionBreak()) {
        return getScoreElementOfMeasureBase(b1->next());
    }
    // Here b1 has no break, so it is first(). The measure base itself is returned, not an element
    // in it.
    return b1;
}

// Only measures are counted, not frames, and the list is walked on every call.
int Score::nmeasures() const
{
    int n = 0;
    for (const Measure* m = firstMeasure(); m; m = m->nextMeasure()) {
        ++n;
    }
    return n;
}

Measure* Score::firstTrailingMeasure(ChordRest** cr) const
{
    Measure* m = lastMeasure();
    if (!m) {
        return nullptr;
    }
    // A run of measure rests: the first chord-rest of the voice has the measure duration type.
    auto measureRest = [](const Measure* meas, track_idx_t track) -> ChordRest* {
        ChordRest* c = navFirstChordRest(meas, track);
        return (c && c->durationType().type() == DurationType::V_MEASURE) ? c : nullptr;
    };
    if (cr) {
        // A null *cr, or one without a track, gives null and leaves *cr unchanged.
        const track_idx_t track = (*cr && (*cr)->track() != orva::nidx) ? (*cr)->staffIdx() * 4 : orva::nidx;
        if (track == orva::nidx) {
            return nullptr;
        }
        ChordRest* rest = measureRest(m, track);
        if (!rest) {
            return nullptr;
        }
        // The walk goes back while each measure starts, in the first track of the staff, with a
        // whole-measure rest. At the end, *cr is the earliest such rest and m is its measure.
        while (rest) {
            *cr = rest;
            Measure* pm = m->prevMeasure();
            ChordRest* prevRest = pm ? measureRest(pm, track) : nullptr;
            if (!prevRest) {
                break;
            }
            m = pm;
            rest = prevRest;
        }
        return m;
    }
    // Without cr, the trailing run is made of measures empty in all staves. If the last measure is
    // not empty, the result is null.
    if (!m->isEmpty(orva::nidx)) {
        return nullptr;
    }
    while (m->prevMeasure() && m->prevMeasure()->isEmpty(orva::nidx)) {
        m = m->prevMeasure();
    }
    return m;
}

ChordRest* Score::cmdTopStaff(ChordRest* cr) const
{
    Measure* m = cr ? cr->findMeasure() : firstMeasure();
    if (!m) {
        return cr;
    }
    if (navMMRestsShown(this) && m->mmRest()) {
        m = m->mmRest();
    }
    // The result may be null when that measure has no chord or rest on track 0. cr is not returned
    // in that case.
    return navFirstChordRest(m, 0);
}
