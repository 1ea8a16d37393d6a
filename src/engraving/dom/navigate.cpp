/*
 * Tessiva engraving library.
 */
#include "navigate.h"

#include <algorithm>
#include <cmath>

#include "chord.h"
#include "chordrest.h"
#include "fretdiagram.h"
#include "guitarbend.h"
#include "hammeronpulloff.h"
#include "harmony.h"
#include "measurebase.h"
#include "spanner.h"
#include "spannersegment.h"
#include "lyrics.h"
#include "measure.h"
#include "measurerepeat.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "global/log.h"
#include "select.h"
#include "systemlock.h"
#include "systemlockindicator.h"
#include "tapping.h"
#include "utils.h"

using namespace tes::engraving;

namespace {
// A rest counts here when its measure belongs to a measure-repeat group on the rest's staff.
bool navIsHiddenRepeatRest(const ChordRest* cr)
{
    const Measure* m = cr->measure();
    return cr->isRest() && m && m->isMeasureRepeatGroup(cr->staffIdx());
}

// The main chord a grace chord belongs to.
Chord* navMainChord(const ChordRest* grace)
{
    EngravingObject* p = grace->explicitParent();
    return p && p->isChord() ? static_cast<Chord*>(p) : nullptr;
}

// Steps from cr to the nearest chord-rest on the same track in neighbouring chord-rest segments,
// crossing measures through the multimeasure-rest-aware links. Segments that hold nothing, or a
// non-chord-rest, on the track are passed over. Unless grace notes are skipped, a chord reached
// going forward is entered at its first grace-before chord, and one reached going back at its last
// grace-after chord.
ChordRest* navSegmentStep(const ChordRest* cr, bool forward, const ChordRestNavigateOptions& options)
{
    const track_idx_t track = cr->track();
    const Segment* start = cr->segment();
    for (Segment* seg = cr->segment(); seg;) {
        seg = forward ? seg->next1MM(SegmentType::ChordRest) : seg->prev1MM(SegmentType::ChordRest);
        if (!seg) {
            return nullptr;
        }
        // With adjacentSegmentsOnly set, the walk gives up at the first segment that is not
        // adjacent to the start instead of skipping ahead.
        if (options.adjacentSegmentsOnly && !segmentsAreAdjacent(start, seg)) {
            return nullptr;
        }
        EngravingItem* e = seg->element(track);
        if (!e || !e->isChordRest()) {
            continue;
        }
        ChordRest* found = static_cast<ChordRest*>(e);
        if (options.skipMeasureRepeatRests && navIsHiddenRepeatRest(found)) {
            continue;
        }
        if (!options.skipGrace && found->isChord()) {
            Chord* c = static_cast<Chord*>(found);
            if (forward && !c->graceNotesBefore().empty()) {
                return c->graceNotesBefore().front();
            }
            if (!forward && !c->graceNotesAfter().empty()) {
                return c->graceNotesAfter().back();
            }
        }
        return found;
    }
    return nullptr;
}
}

// Returns the next chord-rest in playing order on cr's track. Grace chords are walked within their
// group: the end of a before-group leads to the main chord, and the end of an after-group leads
// past it. Null input, or a grace chord without a chord parent, gives null.
ChordRest* tes::engraving::nextChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options)
{
    if (!cr) {
        return nullptr;
    }
    if (cr->isGrace()) {
        Chord* main = navMainChord(cr);
        if (!main) {
            return nullptr;
        }
        if (options.skipGrace) {
            return navSegmentStep(main, true, options);
        }
        // A grace chord missing from its chord's lists leads nowhere.
        const GraceNotesGroup& group = cr->isGraceBefore() ? main->graceNotesBefore() : main->graceNotesAfter();
        auto it = std::find(group.begin(), group.end(), cr);
        if (it == group.end()) {
            return nullptr;
        }
        if (it + 1 != group.end()) {
            return *(it + 1);
        }
        return cr->isGraceBefore() ? main : navSegmentStep(main, true, options);
    }
    // Example: for chord C with after-graces g1 and g2, the order is C, g1, g2, then the next
    // segment's chord-rest or that chord's first before-grace.
    if (!options.skipGrace && cr->isChord()) {
        const Chord* c = static_cast<const Chord*>(cr);
        if (!c->graceNotesAfter().empty()) {
            return c->graceNotesAfter().front();
        }
    }
    return navSegmentStep(cr, true, options);
}

// Mirrors nextChordRest. An after-group leads back to its main chord, a before-group leads back
// past it, and a main chord with before-graces steps to the last of them.
ChordRest* tes::engraving::prevChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options)
{
    if (!cr) {
        return nullptr;
    }
    if (cr->isGrace()) {
        Chord* main = navMainChord(cr);
        if (!main) {
            return nullptr;
        }
        if (options.skipGrace) {
            return navSegmentStep(main, false, options);
        }
        const GraceNotesGroup& group = cr->isGraceAfter() ? main->graceNotesAfter() : main->graceNotesBefore();
        auto it = std::find(group.begin(), group.end(), cr);
        if (it == group.end()) {
            return nullptr;
        }
        if (it != group.begin()) {
            return *(it - 1);
        }
        return cr->isGraceAfter() ? main : navSegmentStep(main, false, options);
    }
    if (!options.skipGrace && cr->isChord()) {
        const Chord* c = static_cast<const Chord*>(cr);
        if (!c->graceNotesBefore().empty()) {
            return c->graceNotesBefore().back();
        }
    }
    return navSegmentStep(cr, false, options);
}

// Walks back from segment through earlier chord-rest segments and returns the first lyric of the
// given verse and placement found in any voice of the staff. Rests are not searched, and a
// starting segment that is not a chord-rest segment is passed over.
Lyrics* tes::engraving::lastLyricsInMeasure(const Segment* segment, staff_idx_t staffIdx, int verse, const PlacementV& placement)
{
    if (!segment || staffIdx == orva::nidx) {
        return nullptr;
    }
    for (const Segment* s = segment; s; s = s->prev1(SegmentType::ChordRest)) {
        if (!s->isChordRestType()) {
            continue;
        }
        for (track_idx_t track = staffIdx * kVoices; track < staffIdx * kVoices + kVoices; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            for (Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                if (l->verse() == verse && l->placement() == placement) {
                    return l;
                }
            }
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Score: moving between tracks, staves and measures
// ---------------------------------------------------------------------------------------------

namespace {
// The item on the track at the segment or, walking back, at an earlier chord-rest segment of
// the same measure.
EngravingItem* navItemBackInMeasure(Segment* from, track_idx_t track)
{
    for (Segment* s = from; s; s = s->prev(SegmentType::ChordRest)) {
        if (s->isChordRestType()) {
            if (EngravingItem* e = s->element(track)) {
                return e;
            }
        }
    }
    return nullptr;
}

// Moves to the nearest track in the given direction on which the measure has a voice. It returns
// the chord-rest there at cr's segment or earlier in the measure; a track with nothing keeps the
// search going in the same direction. With no further track, cr itself comes back, which upAlt and
// downAlt detect by comparing tracks.
ChordRest* navStepTrack(Score* score, ChordRest* cr, bool measureRepeatAware, bool up)
{
    if (!cr) {
        return nullptr;
    }
    Measure* measure = cr->measure();
    Segment* segment = cr->segment();
    if (!measure || !segment) {
        return cr;
    }
    const track_idx_t ntracks = score->ntracks();
    track_idx_t track = cr->track();
    for (;;) {
        // The nearest track in the direction for which the measure has a voice.
        track_idx_t found = orva::nidx;
        if (up) {
            // The loop tests t - 1, so the unsigned index stops after track 0 without wrapping.
            for (track_idx_t t = track; t > 0; --t) {
                if (measure->hasVoice(t - 1)) {
                    found = t - 1;
                    break;
                }
            }
        } else {
            for (track_idx_t t = track + 1; t < ntracks; ++t) {
                if (measure->hasVoice(t)) {
                    found = t;
                    break;
                }
            }
        }
        if (found == orva::nidx) {
            return cr;
        }
        track = found;
        const staff_idx_t staff = track / kVoices;
        // The target of a measure repeat is looked up in the first measure of its repeat group, at
        // that measure's first chord-rest segment.
        if (cr->isMeasureRepeat()) {
            Measure* groupStart = measure->firstOfMeasureRepeatGroup(cr->staffIdx());
            Segment* s = groupStart ? groupStart->first(SegmentType::ChordRest) : nullptr;
            EngravingItem* e = s ? s->element(track) : nullptr;
            return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
        }
        EngravingItem* e = navItemBackInMeasure(segment, track);
        if (!e) {
            continue;
        }
        // Example: moving onto a staff whose measure is in a repeat group finds a rest there; with
        // measureRepeatAware set, the measure repeat element is returned instead.
        if (measureRepeatAware && e->isRest() && measure->isMeasureRepeatGroup(staff)) {
            return measure->measureRepeatElement(staff);
        }
        return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
    }
}

ChordRest* navChordRestOf(EngravingItem* e)
{
    if (e && e->isNote()) {
        e = static_cast<Note*>(e)->chord();
    }
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// The first chord-rest of the staff's voices in the measure, from its start or from its end.
ChordRest* navSearchMeasure(const Measure* m, staff_idx_t staff, bool fromEnd)
{
    if (!m || staff == orva::nidx) {
        return nullptr;
    }
    // Segments are tried in order, and within each segment the staff's voices are tried from the
    // first, so the lowest voice at the earliest (or latest) segment wins.
    for (Segment* s = fromEnd ? m->last() : m->first(); s; s = fromEnd ? s->prev() : s->next()) {
        for (track_idx_t t = staff * kVoices; t < staff * kVoices + kVoices; ++t) {
            EngravingItem* e = s->element(t);
            if (e && e->isChordRest()) {
                return static_cast<ChordRest*>(e);
            }
        }
    }
    return nullptr;
}
}

ChordRest* Score::prevTrack(ChordRest* cr, bool measureRepeatAware)
{
    return navStepTrack(this, cr, measureRepeatAware, true);
}

ChordRest* Score::nextTrack(ChordRest* cr, bool measureRepeatAware)
{
    return navStepTrack(this, cr, measureRepeatAware, false);
}

// From a note, up goes to the note after it in the chord's note list. From the last note it moves
// to the previous track, and stays on the note when no other track is found. A chord reached this
// way is entered at its downNote. Rests, multimeasure rests and measure repeats move by track, and
// any other item gives null.
EngravingItem* Score::upAlt(EngravingItem* element)
{
    if (!element) {
        return nullptr;
    }
    EngravingItem* re = nullptr;
    if (element->isNote()) {
        Note* note = static_cast<Note*>(element);
        Chord* chord = note->chord();
        if (!chord) {
            return nullptr;
        }
        const std::vector<Note*>& notes = chord->notes();
        auto it = std::find(notes.begin(), notes.end(), note);
        if (it != notes.end() && it + 1 != notes.end()) {
            re = *(it + 1);
        } else {
            ChordRest* t = prevTrack(chord, true);
            re = !t || t->track() == chord->track() ? static_cast<EngravingItem*>(note) : t;
        }
    } else if (element->isRest() || element->isMMRest() || element->isMeasureRepeat()) {
        re = prevTrack(static_cast<ChordRest*>(element), true);
    }
    if (re && re->isChord()) {
        re = static_cast<Chord*>(re)->downNote();
    }
    return re;
}

// Mirrors upAlt: the note before it in the list, else the next track, entered at its upNote.
EngravingItem* Score::downAlt(EngravingItem* element)
{
    if (!element) {
        return nullptr;
    }
    EngravingItem* re = nullptr;
    if (element->isNote()) {
        Note* note = static_cast<Note*>(element);
        Chord* chord = note->chord();
        if (!chord) {
            return nullptr;
        }
        const std::vector<Note*>& notes = chord->notes();
        auto it = std::find(notes.begin(), notes.end(), note);
        if (it != notes.end() && it != notes.begin()) {
            re = *(it - 1);
        } else {
            ChordRest* t = nextTrack(chord, true);
            re = !t || t->track() == chord->track() ? static_cast<EngravingItem*>(note) : t;
        }
    } else if (element->isRest() || element->isMMRest() || element->isMeasureRepeat()) {
        re = nextTrack(static_cast<ChordRest*>(element), true);
    }
    if (re && re->isChord()) {
        re = static_cast<Chord*>(re)->upNote();
    }
    return re;
}

Note* Score::upAltCtrl(Note* note) const
{
    return note && note->chord() ? note->chord()->upNote() : nullptr;
}

Note* Score::downAltCtrl(Note* note) const
{
    return note && note->chord() ? note->chord()->downNote() : nullptr;
}

// Searches the same segment, starting at the first voice of the staff above and going back through
// lower-numbered tracks, for a chord-rest or a note, which maps to its chord. On the top staff, or
// without a segment, cr is returned unchanged; if nothing is found the result is null.
ChordRest* Score::upStaff(ChordRest* cr)
{
    if (!cr) {
        return nullptr;
    }
    const staff_idx_t staff = cr->staffIdx();
    Segment* segment = cr->segment();
    if (staff == 0 || !segment) {
        return cr;
    }
    // t runs one above the tested track, so the unsigned loop ends after testing track 0.
    for (track_idx_t t = (staff - 1) * kVoices + 1; t > 0; --t) {
        if (ChordRest* found = navChordRestOf(segment->element(t - 1))) {
            return found;
        }
    }
    return nullptr;
}

// Searches the same segment from the first track of the staff below through every later track of
// the score.
ChordRest* Score::downStaff(ChordRest* cr)
{
    if (!cr) {
        return nullptr;
    }
    const staff_idx_t staff = cr->staffIdx();
    Segment* segment = cr->segment();
    if (staff + 1 >= nstaves() || !segment) {
        return cr;
    }
    for (track_idx_t t = (staff + 1) * kVoices; t < ntracks(); ++t) {
        if (ChordRest* found = navChordRestOf(segment->element(t))) {
            return found;
        }
    }
    return nullptr;
}

// isLast tells whether element sits at the tick of the chord-rest that the measure's last segment
// gives for its track. With a range selection, the last chord-rest goes to the next measure, from
// its end when the selection's end is active. A selection already reaching past that chord-rest
// goes to the next measure's start. Otherwise the search starts from the current measure's end.
// Without a range, selectBehavior keeps a non-last element in its measure, at the end. A missing
// next measure falls back to the current measure's end.
ChordRest* Score::nextMeasure(ChordRest* element, bool selectBehavior, bool mmRest)
{
    if (!element) {
        return nullptr;
    }
    Measure* m = element->measure();
    if (!m) {
        return nullptr;
    }
    Measure* next = mmRest ? m->nextMeasureMM() : m->nextMeasure();
    Segment* last = m->last();
    ChordRest* lastCR = last ? last->nextChordRest(element->track(), true) : nullptr;
    const bool isLast = lastCR && element->tick() == lastCR->tick();

    Measure* target = next;
    bool fromEnd = false;
    const Selection& sel = selection();
    if (sel.isRange()) {
        if (isLast) {
            fromEnd = sel.isEndActive();
        } else if (lastCR && sel.tickEnd() > lastCR->tick()) {
            fromEnd = false;
        } else {
            target = m;
            fromEnd = true;
        }
    } else if (!isLast && selectBehavior) {
        target = m;
        fromEnd = true;
    }
    if (!target) {
        target = m;
        fromEnd = true;
    }
    return navSearchMeasure(target, element->staffIdx(), fromEnd);
}

// When a range selection is extended from its end and its start is at or before the measure's
// first chord-rest, the previous measure is searched from its end, or this measure from its start
// when it is the first. Otherwise an element past the first chord-rest goes to its own measure's
// start, and only the first chord-rest moves to the previous measure's start.
ChordRest* Score::prevMeasure(ChordRest* element, bool mmRest)
{
    if (!element) {
        return nullptr;
    }
    Measure* m = element->measure();
    if (!m) {
        return nullptr;
    }
    Measure* prev = mmRest ? m->prevMeasureMM() : m->prevMeasure();
    Segment* first = m->first();
    ChordRest* firstCR = first ? first->nextChordRest(element->track(), false) : nullptr;

    const Selection& sel = selection();
    if (sel.isRange() && sel.isEndActive() && sel.startSegment() && firstCR
        && sel.startSegment()->tick() <= firstCR->tick()) {
        return prev ? navSearchMeasure(prev, element->staffIdx(), true) : navSearchMeasure(m, element->staffIdx(), false);
    }
    Measure* target = !prev || element != firstCR ? m : prev;
    return navSearchMeasure(target, element->staffIdx(), false);
}

// ---------------------------------------------------------------------------------------------
// Score: every item in reading order
// ---------------------------------------------------------------------------------------------

bool tes::engraving::isChild1beforeChild2(const ChildPair& a, const ChildPair& b)
{
    // An item's reference point is its position plus its bounding-box centre; non-finite
    // coordinates count as 0.
    auto centre = [](const EngravingItem* e) {
        const orva::RectF box = e->ldata() ? e->ldata()->bbox() : orva::RectF();
        double x = e->pos().x() + box.center().x();
        double y = e->pos().y() + box.center().y();
        return orva::PointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
    };
    const orva::PointF ca = centre(a.first);
    const orva::PointF cb = centre(b.first);
    // Centres within 10 units in y count as one row and are ordered by x. Outside that band, the
    // smaller y comes first. Example: a at (50, 100) and b at (20, 105) differ by 5, so the x test
    // puts b first. Exact ties fall back to y and then to the list index.
    const double dy = cb.y() - ca.y();
    if (dy > 10) {
        return true;
    }
    if (dy < -10) {
        return false;
    }
    const double dx = cb.x() - ca.x();
    if (dx != 0) {
        return dx > 0;
    }
    if (dy != 0) {
        return dy > 0;
    }
    return a.second < b.second;
}

// Each non-null child is paired with its index among the non-null children, which keeps otherwise
// equal entries distinct. The set's order comes from ChildPairLess.
std::set<ChildPair, ChildPairLess> tes::engraving::toChildPairsSet(const std::vector<EngravingItem*>& children)
{
    std::set<ChildPair, ChildPairLess> out;
    size_t pos = 0;
    for (EngravingItem* e : children) {
        if (e) {
            out.insert({ e, pos++ });
        }
    }
    return out;
}

// A segment anchored on a note is left through that note's next element. A start that is not a
// note trips the assertion and gives null.
EngravingItem* tes::engraving::nextElementForSpannerSegment(const SpannerSegment* segment)
{
    const Spanner* sp = segment ? segment->spanner() : nullptr;
    EngravingItem* start = sp ? sp->startElement() : nullptr;
    ON_ASSERT_FAILED(start && start->isNote()) {
        return nullptr;
    }
    return start->nextElement();
}

// Same as the forward case, through the start note's previous element.
EngravingItem* tes::engraving::prevElementForSpannerSegment(const SpannerSegment* segment)
{
    const Spanner* sp = segment ? segment->spanner() : nullptr;
    EngravingItem* start = sp ? sp->startElement() : nullptr;
    ON_ASSERT_FAILED(start && start->isNote()) {
        return nullptr;
    }
    return start->prevElement();
}

namespace {
// Lists a frame's children in ChildPairLess order, which both navigation directions use to step
// inside frames.
std::vector<EngravingItem*> navFrameChildren(const MeasureBase* frame)
{
    std::vector<EngravingItem*> ordered;
    for (const ChildPair& p : toChildPairsSet(std::vector<EngravingItem*>(frame->el().begin(), frame->el().end()))) {
        ordered.push_back(p.first);
    }
    return ordered;
}

// Segment types whose navigation goes through the note their spanner starts on.
bool navIsNoteAnchoredSegment(ElementType t)
{
    switch (t) {
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Line segments that nextElement leaves through navNextAfterLine.
bool navIsLineSegment(ElementType t)
{
    switch (t) {
    case ElementType::SLUR_SEGMENT:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::TRILL_SEGMENT:
    case ElementType::LET_RING_SEGMENT:
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::PALM_MUTE_SEGMENT:
    case ElementType::WHAMMY_BAR_SEGMENT:
    case ElementType::RASGUEADO_SEGMENT:
    case ElementType::HARMONIC_MARK_SEGMENT:
    case ElementType::PICK_SCRAPE_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Only these line segments step back through their start segment; the others go to the parent.
bool navIsBackwardLineSegment(ElementType t)
{
    switch (t) {
    case ElementType::SLUR_SEGMENT:
    case ElementType::VOLTA_SEGMENT:
    case ElementType::HAIRPIN_SEGMENT:
    case ElementType::OTTAVA_SEGMENT:
    case ElementType::TRILL_SEGMENT:
    case ElementType::VIBRATO_SEGMENT:
    case ElementType::TEXTLINE_SEGMENT:
    case ElementType::PEDAL_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        return true;
    default:
        return false;
    }
}

// Climbs the parents starting from e itself, so a Segment passed in is returned as is.
Segment* navEnclosingSegment(EngravingItem* e)
{
    for (EngravingObject* p = e; p; p = p->explicitParent()) {
        if (p->isSegment()) {
            return static_cast<Segment*>(p);
        }
    }
    return nullptr;
}

// A spanner is entered at its first segment; a spanner without segments is returned itself, and
// other items pass through unchanged.
EngravingItem* navFirstSegmentOf(EngravingItem* e)
{
    if (e && e->isSpanner()) {
        Spanner* sp = static_cast<Spanner*>(e);
        return sp->frontSegment() ? static_cast<EngravingItem*>(sp->frontSegment()) : e;
    }
    return e;
}
}

namespace {
// After a line segment: the next spanner on the staff, else the first item after the line's start.
EngravingItem* navNextAfterLine(Score* score, SpannerSegment* seg, staff_idx_t staff)
{
    Spanner* sp = seg->spanner();
    if (!sp) {
        return nullptr;
    }
    if (EngravingItem* n = sp->nextSpanner(sp, staff)) {
        return navFirstSegmentOf(n);
    }
    // The search goes forward from the segment at the line's start tick, excluding that segment.
    // Time-tick segments offer their first annotation, then their first spanner on the staff;
    // other segments offer their first item on the staff.
    Segment* s = score->tick2segment(sp->tick());
    for (Segment* cur = s ? s->next1() : nullptr; cur; cur = cur->next1MM()) {
        EngravingItem* hit = nullptr;
        if (cur->isTimeTickType()) {
            hit = cur->firstAnnotation(staff);
            if (!hit) {
                hit = navFirstSegmentOf(cur->firstSpanner(staff));
            }
        } else {
            hit = cur->firstElementOfSegment(staff);
        }
        if (hit) {
            return hit;
        }
    }
    return nullptr;
}

// The last item of a segment that comes before a line starting there: what the line's own
// chord-rest ends with, else the segment's last item on the staff, a chord by its last item.
EngravingItem* navLastBeforeLineIn(const Spanner* sp, Segment* s, staff_idx_t staff)
{
    const EngravingItem* start = sp->startElement();
    if (start && (start->isNote() || start->isChordRest())) {
        if (ChordRest* cr = s->cr(start->track())) {
            if (EngravingItem* e = cr->lastElementBeforeSegment()) {
                return e;
            }
        }
    }
    EngravingItem* x = s->lastElementOfSegment(staff);
    if (x && x->isNote()) {
        Chord* c = static_cast<Note*>(x)->chord();
        return c ? c->lastElementBeforeSegment() : x;
    }
    if (x && x->isChord()) {
        return static_cast<Chord*>(x)->lastElementBeforeSegment();
    }
    return x;
}

// Before a line segment: the item before the line's start. A line starting between chords, on
// a time-tick anchor, looks back over the anchors before it to the segment with music.
EngravingItem* navPrevBeforeLine(Spanner* sp, staff_idx_t staff)
{
    Segment* s = sp->startSegment();
    if (!s) {
        return nullptr;
    }
    if (EngravingItem* a = s->lastAnnotation(staff)) {
        return a;
    }
    if (!s->isTimeTickType()) {
        return navLastBeforeLineIn(sp, s, staff);
    }
    for (Segment* p = s->prev1MMenabled(); p; p = p->prev1MMenabled()) {
        if (!p->isTimeTickType()) {
            return navLastBeforeLineIn(sp, p, staff);
        }
        if (Spanner* last = p->lastSpanner(staff)) {
            return navFirstSegmentOf(last);
        }
        if (EngravingItem* a = p->lastAnnotation(staff)) {
            return a;
        }
    }
    return nullptr;
}
}

// With frame set, a leading frame is the first item. Otherwise the result is the track-0 item of
// the first segment in the multimeasure-rest view, which can be null.
EngravingItem* Score::firstElement(bool frame)
{
    MeasureBase* mb = first();
    if (frame && mb && mb->isBox()) {
        return mb;
    }
    Segment* s = firstSegmentMM(SegmentType::All);
    return s ? s->element(0) : nullptr;
}

// A trailing frame gives its last child in reading order, or the frame itself when it is empty.
// Otherwise segments are walked back from the end, testing the last staff's voices from the
// highest, and a chord is entered at its downNote.
EngravingItem* Score::lastElement(bool frame)
{
    MeasureBase* mb = last();
    if (frame && mb && mb->isBox()) {
        const std::vector<EngravingItem*> children = navFrameChildren(mb);
        return children.empty() ? static_cast<EngravingItem*>(mb) : children.back();
    }
    if (nstaves() == 0) {
        return nullptr;
    }
    const staff_idx_t lastStaff = nstaves() - 1;
    for (Segment* s = lastSegmentMM(); s; s = s->prev1MM()) {
        for (track_idx_t t = lastStaff * kVoices + kVoices; t > lastStaff * kVoices; --t) {
            EngravingItem* e = s->element(t - 1);
            if (!e) {
                continue;
            }
            if (e->isChord()) {
                return static_cast<Chord*>(e)->downNote();
            }
            return e;
        }
    }
    return nullptr;
}

// Each type handles its own step. When a step yields nothing, the loop moves to the item's parent
// and retries with the parent's type while keeping the staff, so nested items fall back to the
// segment or measure that holds them. A selection without a staff index starts on staff 0, and
// with nothing left the score's last item is returned.
EngravingItem* Score::nextElement()
{
    EngravingItem* selected = selection().element();
    if (!selected) {
        return nullptr;
    }
    EngravingItem* e = selected;
    staff_idx_t staff = e->staffIdx() == orva::nidx ? 0 : e->staffIdx();
    while (e) {
        EngravingItem* result = nullptr;
        const ElementType t = e->type();
        switch (t) {
        // A layout break goes on from its parent, on the first staff.
        case ElementType::LAYOUT_BREAK:
            staff = 0;
            break;
        case ElementType::BAR_LINE:
        case ElementType::CLEF:
        case ElementType::KEYSIG:
        case ElementType::TIMESIG: {
            Segment* seg = navEnclosingSegment(e);
            result = seg ? seg->nextElement(staff) : nullptr;
            // Running past the last segment returns the first item of the score, frames included.
            return result ? result : firstElement(true);
        }
        case ElementType::NOTE:
        case ElementType::REST:
        case ElementType::MMREST:
        case ElementType::TUPLET:
        case ElementType::CHORD:
            result = e->nextElement();
            break;
        case ElementType::MEASURE:
            result = static_cast<Measure*>(e)->nextElementStaff(staff, nullptr);
            break;
        case ElementType::SEGMENT:
            result = static_cast<Segment*>(e)->nextElement(staff);
            break;
        case ElementType::SYSTEM_LOCK_INDICATOR: {
            // Goes on from the last measure of the locked run, on the first staff.
            const SystemLock* lock = static_cast<SystemLockIndicator*>(e)->systemLock();
            if (!lock || !lock->endMB()) {
                return lastElement(true);
            }
            e = lock->endMB();
            staff = 0;
            continue;
        }
        case ElementType::HAMMER_ON_PULL_OFF_TEXT: {
            const Chord* end = static_cast<HammerOnPullOffText*>(e)->endChord();
            result = end ? end->upNote() : nullptr;
            break;
        }
        case ElementType::TAPPING: {
            TappingHalfSlur* above = static_cast<Tapping*>(e)->halfSlurAbove();
            // This check keeps a climb that started in a half slur's segment from being sent back
            // into the slur above.
            if (above && selected->type() != ElementType::TAPPING_HALF_SLUR_SEGMENT) {
                result = navFirstSegmentOf(above);
            }
            break;
        }
        case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
        case ElementType::TAPPING_HALF_SLUR_SEGMENT: {
            if (t == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
                // A hammer-on/pull-off segment with text leads first to the first of those texts.
                const std::vector<HammerOnPullOffText*>& texts = static_cast<HammerOnPullOffSegment*>(e)->hopoText();
                if (!texts.empty()) {
                    return texts.front();
                }
            }
            // The half slur above leads to the one below; any other goes on as a line.
            Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
            if (sp && sp->type() == ElementType::TAPPING_HALF_SLUR && static_cast<TappingHalfSlur*>(sp)->isHalfSlurAbove()) {
                EngravingObject* p = sp->parent();
                Tapping* tap = p && p->type() == ElementType::TAPPING ? static_cast<Tapping*>(p) : nullptr;
                if (tap && tap->halfSlurAbove() == sp && tap->halfSlurBelow()) {
                    return navFirstSegmentOf(tap->halfSlurBelow());
                }
            }
            result = navNextAfterLine(this, static_cast<SpannerSegment*>(e), staff);
            break;
        }
        case ElementType::HARMONY:
            // A chord symbol on a fret diagram goes to the diagram; any other chord symbol climbs
            // on.
            if (e->explicitParent() && e->explicitParent()->type() == ElementType::FRET_DIAGRAM) {
                result = static_cast<EngravingItem*>(e->explicitParent());
            }
            break;
        case ElementType::FRET_DIAGRAM: {
            FretDiagram* fd = static_cast<FretDiagram*>(e);
            // Inside a fret frame, the next shown diagram in reading order is reached through its
            // chord symbol. After the last one, the search climbs to the frame.
            if (fd->isInFretBox() && fd->explicitParent() && fd->explicitParent()->isEngravingItem()) {
                MeasureBase* box = static_cast<MeasureBase*>(fd->explicitParent());
                const std::vector<EngravingItem*> children = navFrameChildren(box);
                auto it = std::find(children.begin(), children.end(), fd);
                for (it = (it == children.end()) ? it : it + 1; it != children.end(); ++it) {
                    if ((*it)->type() == ElementType::FRET_DIAGRAM && (*it)->visible()) {
                        return static_cast<FretDiagram*>(*it)->harmony();
                    }
                }
            }
            break;
        }
        case ElementType::GUITAR_BEND_SEGMENT:
        case ElementType::GUITAR_BEND_HOLD_SEGMENT: {
            Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
            GuitarBend* bend = nullptr;
            if (sp && sp->type() == ElementType::GUITAR_BEND) {
                bend = static_cast<GuitarBend*>(sp);
            } else if (sp && sp->explicitParent() && sp->explicitParent()->type() == ElementType::GUITAR_BEND) {
                bend = static_cast<GuitarBend*>(sp->explicitParent());
            }
            // A slight bend moves past its start note; any other bend moves to its end note.
            if (bend && bend->bendType() == GuitarBendType::SLIGHT_BEND) {
                EngravingItem* st = sp->startElement();
                result = (st && st->isNote()) ? st->nextElement() : nullptr;
            } else if (bend) {
                EngravingItem* en = bend->endElement();
                result = (en && en->isNote()) ? en : nullptr;
            }
            break;
        }
        case ElementType::HBOX:
        case ElementType::VBOX:
        case ElementType::TBOX:
        case ElementType::FBOX: {
            MeasureBase* box = static_cast<MeasureBase*>(e);
            // The first shown diagram is taken in the frame's own list order, not in reading
            // order.
            if (selected == box && t == ElementType::FBOX) {
                // A fret frame is entered at the chord symbol of its first shown diagram.
                for (EngravingItem* c : box->el()) {
                    if (c->type() == ElementType::FRET_DIAGRAM && c->visible()) {
                        return static_cast<FretDiagram*>(c)->harmony();
                    }
                }
            }
            const std::vector<EngravingItem*> children = navFrameChildren(box);
            if (selected == box && t != ElementType::FBOX && !children.empty()) {
                return children.front();
            }
            // With a child selected, the next child in reading order follows. After the last child
            // comes the next frame, or the next measure's first item on the current chord-rest's
            // staff (or staff 0).
            auto it = std::find(children.begin(), children.end(), selected);
            if (it != children.end() && it + 1 != children.end()) {
                return *(it + 1);
            }
            if (MeasureBase* next = box->nextMM()) {
                if (next->isBox()) {
                    return next;
                }
                if (next->isMeasure()) {
                    ChordRest* cur = selection().currentCR();
                    return static_cast<Measure*>(next)->nextElementStaff(cur ? cur->staffIdx() : 0, nullptr);
                }
            }
            break;
        }
        default:
            if (navIsNoteAnchoredSegment(t)) {
                result = nextElementForSpannerSegment(static_cast<SpannerSegment*>(e));
            } else if (navIsLineSegment(t)) {
                result = navNextAfterLine(this, static_cast<SpannerSegment*>(e), staff);
            }
            break;
        }
        if (result) {
            return result;
        }
        e = e->parentItem();
    }
    return lastElement(true);
}

// Mirrors nextElement: the same per-type steps run backwards with the same climb to the parent,
// ending at the score's first item. Bar lines and signatures do not wrap here. A measure returns
// its staff's previous item directly, and a fret diagram goes to its own chord symbol.
EngravingItem* Score::prevElement()
{
    EngravingItem* selected = selection().element();
    if (!selected) {
        return nullptr;
    }
    EngravingItem* e = selected;
    staff_idx_t staff = e->staffIdx() == orva::nidx ? 0 : e->staffIdx();
    while (e) {
        EngravingItem* result = nullptr;
        const ElementType t = e->type();
        switch (t) {
        case ElementType::LAYOUT_BREAK:
            staff = 0;
            break;
        case ElementType::BAR_LINE:
        case ElementType::CLEF:
        case ElementType::KEYSIG:
        case ElementType::TIMESIG: {
            Segment* seg = navEnclosingSegment(e);
            EngravingItem* p = seg ? seg->prevElement(staff) : nullptr;
            // A frame reached backwards is entered at its last child in reading order.
            if (p && p->isBox()) {
                const std::vector<EngravingItem*> children = navFrameChildren(static_cast<MeasureBase*>(p));
                return children.empty() ? p : children.back();
            }
            return p;
        }
        case ElementType::NOTE:
        case ElementType::REST:
        case ElementType::MMREST:
        case ElementType::TUPLET:
        case ElementType::CHORD:
            result = e->prevElement();
            break;
        case ElementType::MEASURE:
            return static_cast<Measure*>(e)->prevElementStaff(staff, nullptr);
        case ElementType::SYSTEM_LOCK_INDICATOR: {
            const SystemLock* lock = static_cast<SystemLockIndicator*>(e)->systemLock();
            if (!lock || !lock->endMB()) {
                return firstElement(true);
            }
            e = lock->endMB();
            staff = 0;
            continue;
        }
        case ElementType::HAMMER_ON_PULL_OFF_TEXT: {
            HammerOnPullOffText* text = static_cast<HammerOnPullOffText*>(e);
            EngravingObject* p = text->parent();
            ON_ASSERT_FAILED(p && p->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) { // hopoSegment
                return nullptr;
            }
            HammerOnPullOffSegment* hopoSegment = static_cast<HammerOnPullOffSegment*>(p);
            // The first text goes back to its segment; later texts go to the bottom note of their
            // start chord.
            if (!hopoSegment->hopoText().empty() && hopoSegment->hopoText().front() == text) {
                return hopoSegment;
            }
            const Chord* start = text->startChord();
            result = start ? start->downNote() : nullptr;
            break;
        }
        case ElementType::TAPPING_HALF_SLUR_SEGMENT: {
            Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
            EngravingObject* p = sp ? sp->parent() : nullptr;
            Tapping* tapping = p && p->type() == ElementType::TAPPING ? static_cast<Tapping*>(p) : nullptr;
            if (!tapping) {
                break;
            }
            // The upper half slur goes back to its tapping item and the lower one to the upper
            // half slur, the reverse of the forward order.
            if (static_cast<TappingHalfSlur*>(sp)->isHalfSlurAbove()) {
                return tapping;
            }
            ON_ASSERT_FAILED(tapping->halfSlurAbove()) {
                return tapping;
            }
            return navFirstSegmentOf(tapping->halfSlurAbove());
        }
        case ElementType::SEGMENT:
            result = static_cast<Segment*>(e)->prevElement(staff);
            break;
        case ElementType::FRET_DIAGRAM:
            // This is the reverse of the forward step from a chord symbol to its diagram.
            result = static_cast<FretDiagram*>(e)->harmony();
            break;
        case ElementType::HARMONY: {
            Harmony* h = static_cast<Harmony*>(e);
            EngravingObject* p = h->explicitParent();
            FretDiagram* fd = p && p->type() == ElementType::FRET_DIAGRAM ? static_cast<FretDiagram*>(p) : nullptr;
            if (h->isInFretBox() && fd && fd->explicitParent()) {
                // The nearest shown diagram before its own in the frame, else the frame.
                MeasureBase* box = static_cast<MeasureBase*>(fd->explicitParent());
                const std::vector<EngravingItem*> children = navFrameChildren(box);
                auto it = std::find(children.begin(), children.end(), fd);
                while (it != children.begin() && it != children.end()) {
                    --it;
                    if ((*it)->type() == ElementType::FRET_DIAGRAM && (*it)->visible()) {
                        return *it;
                    }
                }
                return box;
            }
            if (fd) {
                Segment* seg = h->getParentSeg();
                // A chord symbol on a diagram outside a frame first tries the annotation before
                // the diagram in its segment.
                if (EngravingItem* a = seg ? seg->prevAnnotation(fd) : nullptr) {
                    return a;
                }
                e = fd;    // go on from the diagram's parent
            }
            break;
        }
        case ElementType::GUITAR_BEND_SEGMENT:
        case ElementType::GUITAR_BEND_HOLD_SEGMENT: {
            Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
            Spanner* bend = sp;
            // A hold segment's spanner has the bend as its parent. Either way, the step goes back
            // to the bend's start note.
            if (sp && sp->type() == ElementType::GUITAR_BEND_HOLD) {
                EngravingObject* p = sp->explicitParent();
                bend = p && p->type() == ElementType::GUITAR_BEND ? static_cast<Spanner*>(p) : nullptr;
            }
            EngravingItem* st = bend ? bend->startElement() : nullptr;
            result = (st && st->isNote()) ? st : nullptr;
            break;
        }
        case ElementType::HBOX:
        case ElementType::VBOX:
        case ElementType::TBOX:
        case ElementType::FBOX: {
            MeasureBase* box = static_cast<MeasureBase*>(e);
            const std::vector<EngravingItem*> children = navFrameChildren(box);
            auto it = std::find(children.begin(), children.end(), selected);
            // Inside a frame, the step goes to the previous child in reading order. Before the
            // first child comes the previous frame, or the last navigable item on the current
            // staff of the previous measure.
            if (it != children.end() && it != children.begin()) {
                return *(it - 1);
            }
            if (MeasureBase* prev = box->prevMM()) {
                if (prev->isBox()) {
                    return prev;
                }
                if (prev->isMeasure()) {
                    ChordRest* cur = selection().currentCR();
                    Segment* last = static_cast<Measure*>(prev)->last();
                    return last ? last->lastElementForNavigation(cur ? cur->staffIdx() : 0) : nullptr;
                }
            }
            break;
        }
        default:
            if (navIsNoteAnchoredSegment(t)) {
                result = prevElementForSpannerSegment(static_cast<SpannerSegment*>(e));
            } else if (navIsBackwardLineSegment(t)) {
                Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
                if (sp) {
                    if (EngravingItem* p = sp->prevSpanner(sp, staff)) {
                        return navFirstSegmentOf(p);
                    }
                    result = navPrevBeforeLine(sp, staff);
                }
            }
            break;
        }
        if (result) {
            return result;
        }
        e = e->parentItem();
    }
    return firstElement(true);
}
