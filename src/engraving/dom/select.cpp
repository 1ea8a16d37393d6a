/*
 * Holds the score's selection in one of three states: none, a list of individually picked items,
 * or a range given by start and end segments and a half-open span of staves. In range state,
 * updateSelectedElements rebuilds m_el by walking tracks and segments. It gathers annotations,
 * chord-rests through appendChordRest, tuplets and overlapping spanners, all passed through the
 * score's selection filter. Queries such as tickStart, firstChordRest and measureRange answer from
 * the range bounds or from the item list, depending on the state. Range bounds may first be
 * planned as ticks and are turned into segments at the next rebuild. mimeData serializes the
 * selection as XML.
 */
#include "select.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "global/log.h"

#include "global/io/buffer.h"

#include "engraving/rw/iwriter.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/style/style.h"

#include "accidental.h"
#include "beam.h"
#include "chord.h"
#include "hook.h"
#include "notedot.h"
#include "stem.h"
#include "stemslash.h"
#include "measurebase.h"
#include "chordrest.h"
#include "engravingitem.h"
#include "linkedobjects.h"
#include "measure.h"
#include "fretdiagram.h"
#include "guitarbend.h"
#include "guitarbendtext.h"
#include "harmony.h"
#include "instrument.h"
#include "part.h"
#include "quenor.h"
#include "rest.h"
#include "staff.h"
#include "system.h"
#include "timesig.h"
#include "tremolotwochord.h"
#include "tuplet.h"
#include "utils.h"
#include "note.h"
#include "score.h"
#include "segment.h"
#include "spannersegment.h"
#include "spanner.h"
#include "spannermap.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

namespace {
// Marks a tick as unknown. The tick queries return it when the state or the bounds give no answer,
// and the planned range ticks are reset to it once they are resolved.
const Fraction kSelectUnsetTick(-1, 1);

// The beams a range gathering has listed so far. Many chords share one beam; asking the item
// list for each of them made the gathering quadratic in the range's length. Only the chord
// path lists beams, so the set knows every beam in the list while a gathering runs.
struct RangeBeams {
    // Ties the set to one selection, so that appendChordRest on another selection ignores it.
    const Selection* owner = nullptr;
    std::unordered_set<const EngravingItem*> beams;
};
// Points at the innermost active gathering on this thread, or is null outside any gathering.
thread_local RangeBeams* t_rangeBeams = nullptr;

// Installs a fresh beam set for the lifetime of one range gathering and restores the previous
// pointer on destruction. Scopes therefore nest like a stack: an inner gathering hides the outer
// set, and the outer one returns when the inner scope ends.
class RangeBeamsScope
{
public:
    explicit RangeBeamsScope(const Selection* owner)
        : m_outer(t_rangeBeams)
    {
        m_beams.owner = owner;
        t_rangeBeams = &m_beams;
    }

    ~RangeBeamsScope() { t_rangeBeams = m_outer; }

    // Copying is deleted because t_rangeBeams points into this object's own m_beams; a copy would
    // restore the pointer twice.
    RangeBeamsScope(const RangeBeamsScope&) = delete;
    RangeBeamsScope& operator=(const RangeBeamsScope&) = delete;

private:
    RangeBeams m_beams;
    RangeBeams* m_outer = nullptr;
};

// A note stands for its chord, and any other chord-rest stands for itself; everything else, null
// included, yields null.
ChordRest* selectAsChordRest(EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    if (e->isNote()) {
        return static_cast<Note*>(e)->chord();
    }
    return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// Reads the style flag that switches measure lookups and walks to their multi-measure-rest
// variants; false without a score.
bool selectUsesMMRests(const Score* score)
{
    return score && score->style().value(Sid::createMultiMeasureRests).value<bool>();
}

// Counts an item linked to taken as the same item, so a linked copy is treated as a duplicate.
bool selectIsLinkedOrSame(const EngravingItem* taken, const EngravingItem* e)
{
    return taken == e || (taken->links() && taken->links()->contains(e));
}
}

// Only raises the score's changed flag; without a score the change goes unreported.
void Selection::markChanged() const
{
    if (m_score) {
        m_score->setSelectionChanged(true);
    }
}

// Returns true, after logging the stored reason, when the selection is locked; mutators return
// early on true.
bool Selection::refusedByLock() const
{
    ON_ASSERT_FAILED(!isLocked()) {
        LOGE() << "selection locked, reason: " << m_lockReason;
        return true;
    }
    return false;
}

// Reports a change only when the state actually differs, so repeating the same state stays quiet.
void Selection::setState(SelState s)
{
    if (m_state != s) {
        m_state = s;
        markChanged();
    }
}

// Linear search through the item list, so the cost grows with the number of items.
bool Selection::contains(const EngravingItem* e) const
{
    return std::find(m_el.begin(), m_el.end(), e) != m_el.end();
}

std::vector<EngravingItem*> Selection::elements(ElementType type) const
{
    std::vector<EngravingItem*> result;
    for (EngravingItem* e : m_el) {
        if (e->type() == type) {
            result.push_back(e);
        }
    }
    return result;
}

bool Selection::elementsSelected(const std::unordered_set<ElementType>& types) const
{
    return std::any_of(m_el.begin(), m_el.end(), [&types](const EngravingItem* e) { return types.count(e->type()) > 0; });
}

// Answers only for exactly one item in a non-range state. A range that has gathered a single item
// still yields null.
EngravingItem* Selection::element() const
{
    return (m_state != SelState::RANGE && m_el.size() == 1) ? m_el.front() : nullptr;
}

ChordRest* Selection::cr() const
{
    return selectAsChordRest(element());
}

// Resolves the remembered tick and track back to a chord-rest. It takes the segment found for
// m_currentTick and falls back to track 0 when the stored track is beyond the score's tracks. The
// element there is returned only if it is itself a chord-rest: a non-chord-rest element maps to
// null, so the comparison fails.
ChordRest* Selection::currentCR() const
{
    if (m_currentTick == kSelectUnsetTick || !m_score) {
        return nullptr;
    }
    Segment* s = m_score->tick2rightSegment(m_currentTick, true);
    if (!s) {
        return nullptr;
    }
    const track_idx_t track = m_currentTrack < m_score->ntracks() ? m_currentTrack : 0;
    return selectAsChordRest(s->element(track)) == s->element(track) ? static_cast<ChordRest*>(s->element(track)) : nullptr;
}

// The active end picks the answer: the first chord-rest on the active track when the active
// segment is the start, and the last one otherwise.
ChordRest* Selection::activeCR() const
{
    if (m_state != SelState::RANGE || !m_activeSegment) {
        return nullptr;
    }
    return m_activeSegment == m_startSegment ? firstChordRest(m_activeTrack) : lastChordRest(m_activeTrack);
}

// Compares ticks, so a different segment at the start's tick also counts as the start being
// active.
bool Selection::isStartActive() const
{
    return m_activeSegment && m_activeSegment->tick() == tickStart();
}

bool Selection::isEndActive() const
{
    return m_activeSegment && m_activeSegment->tick() == tickEnd();
}

// Keeps the first of each group of identical or linked items, in m_el's order. Each item is
// checked against all kept ones, so the cost is quadratic in the list length.
std::vector<EngravingItem*> Selection::uniqueElements() const
{
    std::vector<EngravingItem*> result;
    result.reserve(m_el.size());
    for (EngravingItem* e : m_el) {
        const bool taken = std::any_of(result.begin(), result.end(), [e](const EngravingItem* t) {
            return selectIsLinkedOrSame(t, e);
        });
        if (!taken) {
            result.push_back(e);
        }
    }
    return result;
}

// Range: the start segment's tick. List: the tick of the earliest chord-rest among the items.
// None, or nothing found: kSelectUnsetTick.
Fraction Selection::tickStart() const
{
    switch (m_state) {
    case SelState::RANGE:
        return m_startSegment ? m_startSegment->tick() : kSelectUnsetTick;
    case SelState::LIST: {
        const ChordRest* cr = firstChordRest();
        return cr ? cr->tick() : kSelectUnsetTick;
    }
    case SelState::NONE:
        break;
    }
    return kSelectUnsetTick;
}

// A range without an end segment runs to the end of the score, so the last measure's end tick
// answers. In list state the answer is the last chord-rest's segment tick, not the tick after its
// duration.
Fraction Selection::tickEnd() const
{
    switch (m_state) {
    case SelState::RANGE: {
        if (m_endSegment) {
            return m_endSegment->tick();
        }
        const Measure* last = m_score ? m_score->lastMeasure() : nullptr;
        return last ? last->endTick() : kSelectUnsetTick;
    }
    case SelState::LIST: {
        const ChordRest* cr = lastChordRest();
        const Segment* s = cr ? cr->segment() : nullptr;
        return s ? s->tick() : kSelectUnsetTick;
    }
    case SelState::NONE:
        break;
    }
    return kSelectUnsetTick;
}

// s must not be null; an element of another kind yields null.
ChordRest* Selection::crOfTrack(Segment* s, track_idx_t track) const
{
    EngravingItem* e = s->element(track);
    return (e && e->isChordRest()) ? static_cast<ChordRest*>(e) : nullptr;
}

// Walks the range forward over enabled chord-rest segments. With a track, the first segment
// holding a chord-rest on that track wins. Without one (nidx), the first enabled chord-rest
// segment decides alone: its lowest track in the staff span that holds a chord-rest answers, and
// if it has none the search ends with null instead of moving on.
ChordRest* Selection::firstChordRestInRange(track_idx_t track) const
{
    ON_ASSERT_FAILED(isRange()) {
        return nullptr;
    }
    for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
        if (!s->enabled() || !s->isChordRestType()) {
            continue;
        }
        if (track != orva::nidx) {
            if (ChordRest* cr = crOfTrack(s, track)) {
                return cr;
            }
            continue;
        }
        for (track_idx_t t = m_staffStart * kVoices; t < m_staffEnd * kVoices; ++t) {
            if (ChordRest* cr = crOfTrack(s, t)) {
                return cr;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// Walks backward from the segment before m_endSegment, or from the score's last segment when the
// range is open-ended. With a track, the walk ends with null on reaching the segment before the
// start. Without one, the first enabled chord-rest segment reached decides, as in the forward
// search.
ChordRest* Selection::lastChordRestInRange(track_idx_t track) const
{
    ON_ASSERT_FAILED(isRange()) {
        return nullptr;
    }
    Segment* s = nullptr;
    if (m_endSegment) {
        s = m_endSegment->prev1MM();
    } else if (m_score) {
        s = m_score->lastSegmentMM();
    }
    // Null when the start is unset or has no previous segment, so then the walk can run to the
    // score's beginning.
    const Segment* stop = m_startSegment ? m_startSegment->prev1MM() : nullptr;
    for (; s; s = s->prev1MM()) {
        if (track != orva::nidx && s == stop) {
            return nullptr;
        }
        if (!s->enabled() || !s->isChordRestType()) {
            continue;
        }
        if (track != orva::nidx) {
            if (ChordRest* cr = crOfTrack(s, track)) {
                return cr;
            }
            continue;
        }
        // Without a track the nearest chord-rest segment answers, as callers expect.
        for (track_idx_t t = m_staffStart * kVoices; t < m_staffEnd * kVoices; ++t) {
            if (ChordRest* cr = crOfTrack(s, t)) {
                return cr;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// A single listed item answers directly, without the track filter. With several items, the
// chord-rest with the smallest tick wins, and ties keep the earlier item in m_el because the
// comparison is strict.
ChordRest* Selection::firstChordRest(track_idx_t track) const
{
    if (m_state == SelState::RANGE) {
        return firstChordRestInRange(track);
    }
    if (m_el.size() == 1) {
        return selectAsChordRest(m_el.front());
    }
    ChordRest* best = nullptr;
    for (EngravingItem* e : m_el) {
        ChordRest* cr = selectAsChordRest(e);
        if (!cr || (track != orva::nidx && cr->track() != track)) {
            continue;
        }
        if (!best || cr->tick() < best->tick()) {
            best = cr;
        }
    }
    return best;
}

// Mirror of firstChordRest with two differences. Items whose segment is missing or is not a
// chord-rest segment are skipped. On ties the later item wins, since a later item replaces best
// unless it is strictly earlier.
ChordRest* Selection::lastChordRest(track_idx_t track) const
{
    if (m_state == SelState::RANGE) {
        return lastChordRestInRange(track);
    }
    if (m_el.size() == 1) {
        return selectAsChordRest(m_el.front());
    }
    ChordRest* best = nullptr;
    for (EngravingItem* e : m_el) {
        ChordRest* cr = selectAsChordRest(e);
        if (!cr || (track != orva::nidx && cr->track() != track)) {
            continue;
        }
        const Segment* s = cr->segment();
        if (!s || !s->isChordRestType()) {
            continue;
        }
        if (!best || !(cr->tick() < best->tick())) {
            best = cr;
        }
    }
    return best;
}

// Only the first listed item is asked; the rest of the list plays no part.
Measure* Selection::findMeasure() const
{
    return m_el.empty() ? nullptr : m_el.front()->findMeasure();
}

// For one listed item, an HBox is its own measure base, and any other item gives the measure base
// it sits in. Otherwise the start tick is mapped to a measure, through the multi-measure-rest
// lookup when that style is on; an unset tick yields null.
MeasureBase* Selection::startMeasureBase() const
{
    if (m_state != SelState::RANGE && m_el.size() == 1) {
        EngravingItem* e = m_el.front();
        if (e->isHBox()) {
            return static_cast<MeasureBase*>(e);
        }
        if (MeasureBase* mb = e->findMeasureBase()) {
            return mb;
        }
    }
    const Fraction tick = tickStart();
    if (!m_score || tick < Fraction(0, 1)) {
        return nullptr;
    }
    return selectUsesMMRests(m_score) ? static_cast<MeasureBase*>(m_score->tick2measureMM(tick))
           : static_cast<MeasureBase*>(m_score->tick2measure(tick));
}

MeasureBase* Selection::endMeasureBase() const
{
    if (m_state != SelState::RANGE && m_el.size() == 1) {
        EngravingItem* e = m_el.front();
        if (e->isHBox()) {
            return static_cast<MeasureBase*>(e);
        }
        if (MeasureBase* mb = e->findMeasureBase()) {
            return mb;
        }
    }
    const Fraction tick = tickEnd();
    if (!m_score || tick < Fraction(0, 1)) {
        return nullptr;
    }
    // The end tick is exclusive and usually falls on the next measure's first tick, so stepping
    // back by 1/1920 lands inside the last covered measure. For example, an end at 1/1 looks up
    // 1919/1920.
    const Fraction before = tick - Fraction(1, 1920);
    return selectUsesMMRests(m_score) ? static_cast<MeasureBase*>(m_score->tick2measureMM(before))
           : static_cast<MeasureBase*>(m_score->tick2measure(before));
}

// Fills first and last with the measures that the range covers. An end segment at the very start
// of a later measure excludes that measure, so last steps back one: a start in measure 1 with an
// end at measure 3's first tick gives measures 1 to 2. Outside a range, or without a start, it
// returns false and leaves both outputs untouched.
bool Selection::measureRange(Measure*& first, Measure*& last) const
{
    if (m_state != SelState::RANGE || !m_startSegment) {
        return false;
    }
    first = m_startSegment->measure();
    if (m_endSegment) {
        last = m_endSegment->measure();
        if (last != first && last && m_endSegment->tick() == last->tick()) {
            last = last->prevMeasure();
        }
    } else {
        last = m_score ? m_score->lastMeasure() : nullptr;
    }
    return true;
}

// A lone system lock indicator selects its parent system. Otherwise the measure bases from start
// to end are walked, following multi-measure-rest links when that style is on, and each system is
// recorded once. Comparing with the last entry is enough because the walk runs in score order,
// where a system's measures are adjacent.
std::vector<System*> Selection::selectedSystems() const
{
    std::vector<System*> result;
    if (m_state != SelState::RANGE && m_el.size() == 1 && m_el.front()->type() == ElementType::SYSTEM_LOCK_INDICATOR) {
        EngravingObject* p = m_el.front()->parent();
        if (p && p->isSystem()) {
            result.push_back(static_cast<System*>(p));
        }
        return result;
    }
    MeasureBase* start = startMeasureBase();
    MeasureBase* end = endMeasureBase();
    if (!start || !end) {
        return result;
    }
    const bool mm = selectUsesMMRests(m_score);
    // The walk continues only while a base is the end or lies before it; bases other than measures
    // and HBoxes contribute no system.
    for (MeasureBase* mb = start; mb && (mb == end || mb->isBefore(end)); mb = mm ? mb->nextMM() : mb->next()) {
        if (!mb->isMeasure() && !mb->isHBox()) {
            continue;
        }
        System* sys = mb->system();
        if (sys && (result.empty() || result.back() != sys)) {
            result.push_back(sys);
        }
    }
    return result;
}

// In list state, returns the listed notes in list order. In range state, the walk goes through
// each staff, then each chord-rest segment, then its voices, filtering voices and note positions
// by the selection filter. Grace notes are added whole, without the note-index filter, so results
// come grouped by staff and then in segment order.
std::vector<Note*> Selection::noteList(track_idx_t selTrack) const
{
    std::vector<Note*> notes;
    if (m_state == SelState::LIST) {
        for (EngravingItem* e : m_el) {
            if (e->isNote()) {
                notes.push_back(static_cast<Note*>(e));
            }
        }
        return notes;
    }
    if (m_state != SelState::RANGE || !m_score) {
        return notes;
    }
    const SelectionFilter filter = selectionFilter();
    for (staff_idx_t staff = m_staffStart; staff < m_staffEnd; ++staff) {
        for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1()) {
            if (!s->isChordRestType()) {
                continue;
            }
            for (track_idx_t track = staff * kVoices; track < staff * kVoices + kVoices; ++track) {
                if (!filter.canSelectVoice(track)) {
                    continue;
                }
                EngravingItem* e = s->element(track);
                if (!e || !e->isChord() || (selTrack != orva::nidx && selTrack != track)) {
                    continue;
                }
                Chord* c = static_cast<Chord*>(e);
                const size_t n = c->notes().size();
                for (size_t i = 0; i < n; ++i) {
                    // Whether note i of n passes also depends on whether the range holds any
                    // multi-note chord, a flag recorded by the last rebuild.
                    if (filter.canSelectNoteIdx(i, n, m_rangeContainsMultiNoteChords)) {
                        notes.push_back(c->notes()[i]);
                    }
                }
                for (Chord* g : c->graceNotes()) {
                    notes.insert(notes.end(), g->notes().begin(), g->notes().end());
                }
            }
        }
    }
    return notes;
}

// With tiedNotes, each note is replaced by its whole tie chain, so a chain reached from several
// selected notes is still listed once. Linked notes also count as already taken.
std::vector<Note*> Selection::uniqueNotes(track_idx_t track, bool tiedNotes) const
{
    std::vector<Note*> result;
    auto take = [&result](Note* n) {
        const bool taken = std::any_of(result.begin(), result.end(), [n](const Note* t) { return selectIsLinkedOrSame(t, n); });
        if (!taken) {
            result.push_back(n);
        }
    };
    for (Note* n : noteList(track)) {
        if (tiedNotes) {
            for (Note* tied : n->tiedNotes()) {
                take(tied);
            }
        } else {
            take(n);
        }
    }
    return result;
}

// Without a score, a default-constructed filter answers.
SelectionFilter Selection::selectionFilter() const
{
    return m_score ? m_score->selectionFilter() : SelectionFilter();
}

bool Selection::canSelectNoteIdx(size_t index, size_t noteCount, bool rangeContainsMultiNoteChords) const
{
    return selectionFilter().canSelectNoteIdx(index, noteCount, rangeContainsMultiNoteChords);
}

// Meaningful only in range state; elsewhere the assertion path returns false.
bool Selection::rangeContainsMultiNoteChords() const
{
    ON_ASSERT_FAILED(m_state == SelState::RANGE) {
        return false;
    }
    return m_rangeContainsMultiNoteChords;
}

// update re-marks every item as selected, not just the new one, and may move the state from none
// to list. Null or a locked selection adds nothing.
void Selection::add(EngravingItem* e)
{
    if (!e || refusedByLock()) {
        return;
    }
    m_el.push_back(e);
    update();
}

// Deselects e even when it was not listed. The state is re-evaluated only when something was
// actually removed, so removing the last item of a list turns the state to none.
void Selection::remove(EngravingItem* e)
{
    const size_t before = m_el.size();
    std::erase(m_el, e);
    if (e) {
        e->setSelected(false);
    }
    if (m_el.size() != before) {
        updateState();
    }
}

namespace {
// Replaces non-finite coordinates with zero so that uniting and refreshing work on finite numbers
// only.
orva::RectF selectFiniteRect(const orva::RectF& r)
{
    auto fin = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return orva::RectF(fin(r.x()), fin(r.y()), fin(r.width()), fin(r.height()));
}

// Takes the bounding rect before and after deselecting and refreshes their union, so the area
// covered either way is repainted.
void selectDeselectWithRefresh(Score* score, EngravingItem* e)
{
    orva::RectF r = selectFiniteRect(e->canvasBoundingRect());
    e->setSelected(false);
    r = r.united(selectFiniteRect(e->canvasBoundingRect()));
    if (score) {
        score->addRefresh(r);
    }
}
}

// A locked selection is left untouched. Otherwise every item is deselected and repainted, all
// range bounds are reset and the state becomes none; the planned ticks and the current tick and
// track are kept.
void Selection::clear()
{
    if (refusedByLock()) {
        return;
    }
    for (EngravingItem* e : m_el) {
        selectDeselectWithRefresh(m_score, e);
        if (e->isSpanner()) {
            // A line is drawn by its segments: they are what needs repainting.
            for (SpannerSegment* seg : static_cast<Spanner*>(e)->spannerSegments()) {
                selectDeselectWithRefresh(m_score, seg);
            }
        }
    }
    m_el.clear();
    m_staffStart = 0;
    m_staffEnd = 0;
    m_startSegment = nullptr;
    m_endSegment = nullptr;
    m_activeSegment = nullptr;
    m_activeTrack = 0;
    setState(SelState::NONE);
}

// Drops every reference to an item that is going away, without deselecting it, checking the lock
// or reporting a change.
void Selection::forgetDestroyed(const EngravingItem* e)
{
    std::erase(m_el, e);
    if (m_startSegment == e) {
        m_startSegment = nullptr;
    }
    if (m_endSegment == e) {
        m_endSegment = nullptr;
    }
    if (m_activeSegment == e) {
        m_activeSegment = nullptr;
    }
}

// Empties the list and the bounds without touching any item, without a lock check and without a
// change notice.
void Selection::forgetAll()
{
    m_el.clear();
    m_startSegment = nullptr;
    m_endSegment = nullptr;
    m_activeSegment = nullptr;
    m_state = SelState::NONE;
}

// A range asks for a full repaint before the item-wise refreshes that clear performs. updateState
// then settles the state that clear has just set.
void Selection::deselectAll()
{
    if (m_state == SelState::RANGE && m_score) {
        m_score->setUpdateAll();
    }
    clear();
    updateState();
}

// A range needs a start segment, a start strictly before any end, and a staff span from
// m_staffStart up to but excluding m_staffEnd that is non-empty and within the score. With 4
// staves, 2..4 passes while 3..3 and 3..5 fail.
bool Selection::isRangeValid() const
{
    const size_t n = m_score ? m_score->nstaves() : 0;
    if (!m_startSegment) {
        return false;
    }
    if (m_endSegment && !(m_startSegment->tick() < m_endSegment->tick())) {
        return false;
    }
    return m_staffStart < n && m_staffStart < m_staffEnd && m_staffEnd <= n;
}

// Settles the state from the contents. An empty and invalid range falls to none, items in none
// make a list, and an empty list falls to none. For a single listed item it also records the
// current tick, taking a spanner segment's tick from its spanner; an item without a track leaves
// the old track in place.
void Selection::updateState()
{
    if (m_state == SelState::RANGE) {
        if (m_el.empty() && !isRangeValid()) {
            setState(SelState::NONE);
        }
    } else if (m_state == SelState::NONE && !m_el.empty()) {
        setState(SelState::LIST);
    } else if (m_state == SelState::LIST && m_el.empty()) {
        setState(SelState::NONE);
    }
    if (m_state == SelState::RANGE) {
        return;
    }
    if (m_el.size() == 1) {
        const EngravingItem* e = m_el.front();
        if (e->isSpannerSegment()) {
            const Spanner* sp = static_cast<const SpannerSegment*>(e)->spanner();
            m_currentTick = sp ? sp->tick() : e->tick();
        } else {
            m_currentTick = e->tick();
        }
        if (e->track() != orva::nidx) {
            m_currentTrack = e->track();
        }
    }
}

// Marks every listed item selected. In range state it then works out the active item at the active
// end: the chord-rest there or, for a chord, its highest-indexed note that passes the filter. It
// finishes by settling the state.
void Selection::update()
{
    for (EngravingItem* e : m_el) {
        e->setSelected(true);
    }
    if (m_state == SelState::RANGE && m_activeSegment) {
        ChordRest* cr = m_activeSegment == m_startSegment ? firstChordRest(m_activeTrack) : lastChordRest(m_activeTrack);
        EngravingItem* active = cr;
        if (cr && cr->isChord()) {
            active = nullptr;
            const std::vector<Note*>& notes = static_cast<Chord*>(cr)->notes();
            // The test i-- > 0 checks before decrementing, so index 0 is visited and the unsigned
            // index never wraps into the body.
            for (size_t i = notes.size(); i-- > 0;) {
                if (canSelectNoteIdx(i, notes.size(), m_rangeContainsMultiNoteChords)) {
                    active = notes[i];
                    break;
                }
            }
        }
        // Told last, so that it is the item the notation layer shows as current.
        if (active && active->selected()) {
            active->setSelected(true);
        }
    }
    updateState();
}

// Sets the bounds only; the items are not gathered until updateSelectedElements runs. The end
// becomes active, and the active track is the first voice of the start staff: with kVoices of 4,
// staff 2 gives track 8.
void Selection::setRange(Segment* startSegment, Segment* endSegment, staff_idx_t staffStart, staff_idx_t staffEnd)
{
    m_startSegment = startSegment;
    m_endSegment = endSegment;
    m_activeSegment = endSegment;
    m_staffStart = staffStart;
    m_staffEnd = staffEnd;
    m_activeTrack = staffStart == orva::nidx ? orva::nidx : staffStart * kVoices;
    m_state = SelState::RANGE;
    markChanged();
}

// Records ticks only and drops all segment bounds. The next updateSelectedElements turns them into
// segments through resolvePlannedTicks.
void Selection::setRangeTicks(const Fraction& tick1, const Fraction& tick2, staff_idx_t staffStart, staff_idx_t staffEnd)
{
    m_plannedStartTick = tick1;
    m_plannedEndTick = tick2;
    m_startSegment = nullptr;
    m_endSegment = nullptr;
    m_activeSegment = nullptr;
    m_staffStart = staffStart;
    m_staffEnd = staffEnd;
    m_activeTrack = staffStart == orva::nidx ? orva::nidx : staffStart * kVoices;
    m_state = SelState::RANGE;
    markChanged();
}

// Covers one chord-rest: its own segment on the start side and, on the end side, the next
// chord-rest, end barline or clef segment after it, which keeps the end exclusive.
void Selection::extendRangeSelection(ChordRest* cr)
{
    if (!cr) {
        return;
    }
    extendRangeSelection(cr->segment(),
                         cr->nextSegmentAfterCR(SegmentType::ChordRest | SegmentType::EndBarLine | SegmentType::Clef),
                         cr->staffIdx(), cr->tick(), cr->tick());
}

// Grows the staff span to include staffIdx. When staffIdx already lies inside a span of several
// staves, the span instead shrinks by one staff on the active track's edge, if staffIdx is that
// edge's neighbour. For example, span 1..4 with the active track on staff 1 and staffIdx 2 becomes
// 2..4.
void Selection::extendRangeSelection(Segment* seg, Segment* segAfter, staff_idx_t staffIdx, const Fraction& tick,
                                     const Fraction& etick)
{
    if (staffIdx < m_staffStart) {
        m_staffStart = staffIdx;
    } else if (staffIdx >= m_staffEnd) {
        m_staffEnd = staffIdx + 1;
    } else if (m_staffEnd - m_staffStart > 1) {
        const staff_idx_t activeStaff = m_activeTrack == orva::nidx ? orva::nidx : m_activeTrack / kVoices;
        if (staffIdx == m_staffStart + 1 && activeStaff == m_staffStart) {
            m_staffStart = staffIdx;
        } else if (m_staffEnd >= 2 && staffIdx == m_staffEnd - 2 && activeStaff == m_staffEnd - 1) {
            m_staffEnd = staffIdx + 1;
        }
    }

    // A tick before the start moves the start. A tick past the end, or an active end, moves the
    // end. Otherwise an active start moves inward to seg.
    if (tick < tickStart()) {
        m_startSegment = seg;
        m_activeSegment = seg;
    } else if (etick > tickEnd() || m_activeSegment != m_startSegment) {
        m_endSegment = segAfter;
        m_activeSegment = segAfter;
    } else {
        m_startSegment = seg;
        m_activeSegment = seg;
    }
    markChanged();
}

// Adds e when both its voice and the item itself pass the score's filter. There is no duplicate
// check and no call to update; the caller completes the change.
void Selection::appendFiltered(EngravingItem* e)
{
    if (!e || refusedByLock() || !m_score) {
        return;
    }
    const SelectionFilter& filter = m_score->selectionFilter();
    if (filter.canSelectVoice(e->track()) && filter.canSelect(e)) {
        m_el.push_back(e);
    }
}

// Routes each anchored item to its own path. Laissez vibrer and partial ties are filtered as plain
// items, guitar bends bring their hold line and label, grace chords go through appendChordRest,
// and other spanners are taken by their segments. Spanner segments passed in directly are logged
// and skipped. The set's iteration order is unspecified, so the order of the appended items is not
// fixed.
void Selection::appendFiltered(const std::unordered_set<EngravingItem*>& elements)
{
    if (refusedByLock()) {
        return;
    }
    for (EngravingItem* e : elements) {
        ON_ASSERT_FAILED(!e->isSpannerSegment()) {
            LOGE() << "Append whole spanners instead of spanner segments";
            continue;
        }
        if (e->isLaissezVib() || e->type() == ElementType::PARTIAL_TIE) {
            appendFiltered(e);
        } else if (e->type() == ElementType::GUITAR_BEND) {
            appendGuitarBend(static_cast<GuitarBend*>(e));
        } else if (e->isSpanner()) {
            // A note-anchored spanner is listed by its system segments, and only when both of its
            // notes lie in the range.
            Spanner* sp = static_cast<Spanner*>(e);
            if (noteAnchoredSpannerIsInRange(sp, tickStart(), tickEnd())) {
                for (SpannerSegment* seg : sp->spannerSegments()) {
                    appendFiltered(static_cast<EngravingItem*>(seg));
                }
            }
        } else if (e->isChord() && static_cast<Chord*>(e)->isGrace()) {
            appendChordRest(static_cast<Chord*>(e));
        } else {
            appendFiltered(e);
        }
    }
}

// The bend is filtered only by voice, not by canSelect. The hold line is added only when it ends
// before the range end, and the label on the first segment is added whenever present.
void Selection::appendGuitarBend(GuitarBend* bend)
{
    if (!bend || !m_score) {
        return;
    }
    if (m_score->selectionFilter().canSelectVoice(bend->track())) {
        m_el.push_back(bend);
    }
    // The hold line and the label go with the bend, unfiltered.
    if (GuitarBendHold* hold = bend->holdLine(); hold && hold->tick() + hold->ticks() < tickEnd()) {
        m_el.push_back(hold);
    }
    if (!bend->spannerSegments().empty()) {
        const GuitarBendSegment* first = static_cast<const GuitarBendSegment*>(bend->spannerSegments().front());
        if (GuitarBendText* text = first->text()) {
            m_el.push_back(text);
        }
    }
}

// Adds one chord-rest and everything hanging on it. Rests, multi-measure rests and measure repeats
// are added whole, with rest dots. For a chord, each note's anchored items are gathered even when
// the note itself is then left out, and each passing note brings its accidental, its own elements
// except fingerings, and its dots. The stem, hook, stem slash and beam follow only if every note
// passed.
void Selection::appendChordRest(ChordRest* cr)
{
    if (!cr || refusedByLock() || !m_score) {
        return;
    }
    const SelectionFilter filter = m_score->selectionFilter();
    if (!filter.canSelectVoice(cr->track())) {
        return;
    }
    appendFiltered(collectElementsAnchoredToChordRest(cr));
    if (cr->isRest() || cr->isMMRest() || cr->isMeasureRepeat()) {
        appendFiltered(cr);
        if (cr->isRest()) {
            for (NoteDot* d : static_cast<Rest*>(cr)->dotList()) {
                appendFiltered(static_cast<EngravingItem*>(d));
            }
        }
        return;
    }
    ON_ASSERT_FAILED(cr->isChord()) {
        return;
    }
    Chord* chord = static_cast<Chord*>(cr);
    const size_t n = chord->notes().size();
    size_t counted = 0;
    for (size_t i = 0; i < n; ++i) {
        Note* note = chord->notes()[i];
        appendFiltered(collectElementsAnchoredToNote(note, true, false));
        // A grace chord that the filter refuses still contributes its anchored items but none of
        // its notes, so counted stays below n.
        if (chord->isGrace() && !filter.canSelect(chord)) {
            continue;
        }
        // A single-note chord bypasses the index filter here.
        if (n > 1 && !filter.canSelectNoteIdx(i, n, true)) {
            continue;
        }
        m_el.push_back(note);
        if (note->accidental()) {
            m_el.push_back(static_cast<EngravingItem*>(note->accidental()));
        }
        for (EngravingItem* e : note->el()) {
            if (e->type() != ElementType::FINGERING) {
                m_el.push_back(e);
            }
        }
        for (NoteDot* d : note->dots()) {
            m_el.push_back(static_cast<EngravingItem*>(d));
        }
        ++counted;
    }
    // For example, a three-note chord where the filter keeps only one note gives counted 1, so the
    // stem and beam stay out.
    if (counted == n) {
        EngravingItem* beam = static_cast<EngravingItem*>(chord->beam());
        if (beam) {
            // Inside a gathering owned by this selection, the set answers in constant time and
            // records the beam; otherwise the whole list is searched. Either way, a beam shared by
            // several chords is listed once.
            RangeBeams* listed = t_rangeBeams && t_rangeBeams->owner == this ? t_rangeBeams : nullptr;
            const bool added = listed ? listed->beams.insert(beam).second : !contains(beam);
            if (added) {
                m_el.push_back(beam);
            }
        }
        // These belong to this chord alone, so no duplicate check is made.
        for (EngravingItem* e : { static_cast<EngravingItem*>(chord->stem()), static_cast<EngravingItem*>(chord->hook()),
                                  static_cast<EngravingItem*>(chord->stemSlash()) }) {
            if (e) {
                m_el.push_back(e);
            }
        }
    }
}

// Walks from the tuplet outward through its enclosing tuplets, adding each one. It stops at the
// first tuplet whose voice is filtered out, that is already listed, or that the filter will not
// take for this range, so the tuplets enclosing a refused one are never added.
void Selection::appendTupletHierarchy(Tuplet* tuplet)
{
    const SelectionFilter filter = selectionFilter();
    for (Tuplet* t = tuplet; t; t = t->tuplet()) {
        if (!filter.canSelectVoice(t->track()) || contains(t)
            || !filter.canSelectTuplet(t, tickStart(), tickEnd(), m_rangeContainsMultiNoteChords)) {
            return;
        }
        m_el.push_back(t);
    }
}

// Turns the planned ticks into segments. The staff span and ticks are copied first because clear
// resets the bounds. If the end segment lies in a measure with a multi-measure rest count, it
// steps back one segment. An end at a measure's first segment steps back to the previous segment,
// unless the previous measure is covered by a multi-measure rest. Returns false, with the plan
// dropped and the selection left empty, when the start runs past the end.
bool Selection::resolvePlannedTicks()
{
    const staff_idx_t staffStart = m_staffStart;
    const staff_idx_t staffEnd = m_staffEnd;
    const Fraction startTick = m_plannedStartTick;
    const Fraction endTick = m_plannedEndTick;
    m_score->setUpdateAll();
    clear();
    updateState();
    Segment* start = m_score->tick2segmentMM(startTick);
    Segment* end = m_score->tick2segmentMM(endTick, true);
    if (end && end->measure() && end->measure()->mmRestCount() > 0) {
        end = end->prev1MM();
    }
    // A start whose duration reaches past the end segment's tick marks an empty or reversed range:
    // for example, a start at 0 lasting 1/4 with the end at 1/8.
    if (start && end && start->tick() + start->ticks() > end->tick()) {
        m_plannedStartTick = kSelectUnsetTick;
        m_plannedEndTick = kSelectUnsetTick;
        return false;
    }
    if (end && end->measure() && end == end->measure()->first()) {
        const Measure* prev = end->measure()->prevMeasure();
        if (!prev || prev->coveringMMRestOrThis() == prev) {
            end = end->prev1();
        }
    }
    setRange(start, end, staffStart, staffEnd);
    m_plannedStartTick = kSelectUnsetTick;
    m_plannedEndTick = kSelectUnsetTick;
    return true;
}

// Rebuilds m_el from the range; outside a range it only re-marks the list and clears the
// multi-note flag. Planned ticks are resolved first, then the old items are deselected and
// dropped. After that, every track of the staff span is walked over the range's segments, and
// held-back single-note chords, tuplets and spanners are added at the end.
void Selection::updateSelectedElements()
{
    if (!m_score || refusedByLock()) {
        return;
    }
    if (m_state != SelState::RANGE) {
        m_rangeContainsMultiNoteChords = false;
        update();
        return;
    }
    // Runs only when both planned ticks are set. A failed resolution leaves the selection cleared
    // and ends the rebuild.
    if (m_plannedStartTick != kSelectUnsetTick && m_plannedEndTick != kSelectUnsetTick && !resolvePlannedTicks()) {
        return;
    }
    for (EngravingItem* e : m_el) {
        e->setSelected(false);
    }
    m_el.clear();

    const size_t nstaves = m_score->nstaves();
    // An end of nidx or an end not after the start also counts as bad. The span 0..0 then leaves
    // every track loop below empty.
    if (m_staffStart >= nstaves || m_staffEnd == orva::nidx || m_staffEnd <= m_staffStart || m_staffEnd > nstaves) {
        LOGD("updateSelectedElements: bad staff selection %zu - %zu, staves %zu", m_staffStart, m_staffEnd, nstaves);
        m_staffStart = 0;
        m_staffEnd = 0;
    }

    // Lives until the end of the rebuild, so every appendChordRest call made during it shares one
    // beam set.
    const RangeBeamsScope beamsScope(this);
    std::vector<Chord*> singleNoteChords;
    std::unordered_set<Tuplet*> tuplets;
    size_t chords = 0;
    // Tracks form the outer loop and segments the inner one, so items come grouped by track.
    for (track_idx_t track = m_staffStart * kVoices; track < m_staffEnd * kVoices; ++track) {
        for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
            // Disabled segments and end barlines contribute nothing, not even their annotations.
            if (!s->enabled() || s->isEndBarLineType()) {
                continue;
            }
            for (EngravingItem* a : s->annotations()) {
                if (a->track() != track) {
                    continue;
                }
                // A fret diagram brings its harmony, which is appended before the diagram itself.
                if (a->type() == ElementType::FRET_DIAGRAM) {
                    if (Harmony* h = static_cast<FretDiagram*>(a)->harmony()) {
                        appendFiltered(h);
                    }
                }
                appendFiltered(a);
            }
            EngravingItem* e = s->element(track);
            // Generated elements and key or time signatures are not taken by a range.
            if (!e || e->generated() || e->isKeySig() || e->isTimeSig()) {
                continue;
            }
            if (!e->isChordRest()) {
                appendFiltered(e);
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            if (Tuplet* t = cr->tuplet()) {
                tuplets.insert(t);
            }
            if (cr->isChord()) {
                ++chords;
                Chord* c = static_cast<Chord*>(cr);
                // Single-note chords are held back because whether they are taken depends on
                // whether any multi-note chord exists, which is known only after the walk.
                if (c->notes().size() == 1) {
                    singleNoteChords.push_back(c);
                    continue;
                }
            }
            appendChordRest(cr);
        }
    }
    // True when any chord has more than one note: 5 chords, of which 3 have a single note, gives
    // true.
    m_rangeContainsMultiNoteChords = singleNoteChords.size() < chords;
    // Single-note chords are taken whole when the range has no multi-note chord, or when the
    // filter asks to include single notes.
    const bool takeSingles = !m_rangeContainsMultiNoteChords || m_score->selectionFilter().includeSingleNotes();
    for (Chord* c : singleNoteChords) {
        if (takeSingles) {
            appendChordRest(c);
        } else {
            // Only what hangs on the chord and its note: the note, stem and beam stay out.
            appendFiltered(collectElementsAnchoredToNote(c->notes().front(), true, false));
            appendFiltered(collectElementsAnchoredToChordRest(c));
        }
    }
    // The set holds each innermost tuplet once, and appendTupletHierarchy skips outer tuplets that
    // are already listed.
    for (Tuplet* t : tuplets) {
        appendTupletHierarchy(t);
    }
    appendRangeSpanners();
    update();
    markChanged();
}

// Adds the segments of spanners on tracks of the staff span that pass the voice filter and have
// both end elements; voltas are skipped. A spanner with length is taken when it overlaps the
// half-open range, and a zero-length one also when it sits exactly at the start.
void Selection::appendRangeSpanners()
{
    if (m_staffEnd <= m_staffStart) {
        return;
    }
    const Fraction start = tickStart();
    const Fraction end = tickEnd();
    if (start < Fraction(0, 1) || end < start) {
        return;
    }
    const track_idx_t firstTrack = m_staffStart * kVoices;
    const track_idx_t endTrack = m_staffEnd * kVoices;
    const SelectionFilter filter = selectionFilter();
    // Only the spanners that touch the range are looked at, so the cost follows the range
    // and not the score; the map's result list is reused by the next query, hence the copy.
    const auto& found = m_score->spannerMap().findOverlapping(start.ticks(), end.ticks());
    std::vector<Spanner*> spanners;
    spanners.reserve(found.size());
    for (const interval_tree::Interval& i : found) {
        spanners.push_back(i.value);
    }
    // Sorting by start tick makes the order independent of the tree's output; the stable sort
    // keeps the tree's order for equal ticks.
    std::stable_sort(spanners.begin(), spanners.end(), [](const Spanner* a, const Spanner* b) {
        return a->tick() < b->tick();
    });
    for (Spanner* sp : spanners) {
        if (!sp || sp->track() < firstTrack || sp->track() >= endTrack || !sp->startElement() || !sp->endElement()
            || !filter.canSelectVoice(sp->track()) || sp->type() == ElementType::VOLTA) {
            continue;
        }
        const Fraction tick = sp->tick();
        const Fraction tick2 = sp->tick2();
        // For a range from 0 to 480, a spanner from 480 to 960 is left out and one from 200 to 600
        // is taken. A zero-length spanner at 0 passes the start test, while one at 480 does not.
        const bool inside = start < tick2 && tick < end;
        const bool taken = tick == tick2 ? (inside || tick == start) : inside;
        if (!taken) {
            continue;
        }
        for (SpannerSegment* seg : sp->spannerSegments()) {
            appendFiltered(static_cast<EngravingItem*>(seg));
        }
    }
}

// Decides whether a range may be copied; non-range selections always may. For each selectable
// voice, the first chord-rest must begin every tuplet around it and must not be the second chord
// of a two-chord tremolo. The last chord-rest must end every tuplet around it, its outermost
// tuplet must finish by the end tick, and it must not be a tremolo's first chord. Tuplet and
// tremolo refusals set a global error; stretch mismatches and measure-repeat groups cut at the
// edges return false without one.
bool Selection::canCopy() const
{
    if (m_state != SelState::RANGE || !m_score || !m_startSegment) {
        return true;
    }
    const Segment* lastSeg = m_score->lastSegmentMM();
    const Fraction endTick = m_endSegment ? m_endSegment->tick() : (lastSeg ? lastSeg->tick() : Fraction(0, 1));
    const SelectionFilter filter = selectionFilter();
    // Records the refusal as an error rather than a warning and yields false for the return.
    auto refuse = [](TsError err) {
        Quenor::_error = err;
        Quenor::_errorIsWarning = false;
        return false;
    };
    bool stretchSeen = false;
    Fraction stretch;
    for (staff_idx_t staff = m_staffStart; staff < m_staffEnd; ++staff) {
        for (track_idx_t track = staff * kVoices; track < staff * kVoices + kVoices; ++track) {
            if (!filter.canSelectVoice(track)) {
                continue;
            }
            ChordRest* first = m_startSegment->nextChordRest(track, false, false);
            if (first && first->tick() < endTick) {
                const DurationElement* de = first;
                // Climbs through each enclosing tuplet. At every level the inner element must be
                // the tuplet's first element, otherwise the copy would start in the middle of a
                // tuplet.
                for (const Tuplet* t = de->tuplet(); t; de = t, t = t->tuplet()) {
                    if (t->elements().empty() || t->elements().front() != de) {
                        return refuse(TsError::SOURCE_PARTIAL_TUPLET);
                    }
                }
                if (first->isChord()) {
                    const TremoloTwoChord* tr = static_cast<Chord*>(first)->tremoloTwoChord();
                    if (tr && tr->chord2() == first) {
                        return refuse(TsError::SOURCE_PARTIAL_TREMOLO);
                    }
                }
            }
            if (!m_endSegment) {
                continue;
            }
            Segment* s = m_startSegment;
            // Finds the last chord-rest segment on this track that starts before the end segment,
            // beginning the search from the range start.
            for (Segment* n = s->nextCR(track, false); n && n->tick() < m_endSegment->tick(); n = n->nextCR(track, false)) {
                s = n;
            }
            EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* last = static_cast<ChordRest*>(e);
            const DurationElement* de = last;
            const Tuplet* outer = nullptr;
            for (const Tuplet* t = de->tuplet(); t; de = t, t = t->tuplet()) {
                if (t->elements().empty() || t->elements().back() != de) {
                    return refuse(TsError::SOURCE_PARTIAL_TUPLET);
                }
                outer = t;
            }
            // For example, a tuplet at 0 lasting 1/2 with the range ending at 3/8 is refused, even
            // though the last chord-rest ends every enclosing tuplet.
            if (outer && outer->tick() + outer->actualTicks() > endTick) {
                return refuse(TsError::SOURCE_PARTIAL_TUPLET);
            }
            if (last->isChord()) {
                const TremoloTwoChord* tr = static_cast<Chord*>(last)->tremoloTwoChord();
                if (tr && tr->chord1() == last) {
                    return refuse(TsError::SOURCE_PARTIAL_TREMOLO);
                }
            }
        }
        const Staff* st = m_score->staff(staff);
        // Every measure of every staff in the range must share one stretch, compared against the
        // first one seen; a staff without a time signature counts as stretch 1.
        for (Measure* m = m_startSegment->measure(); m && m->tick() < endTick; m = m->nextMeasure()) {
            const TimeSig* ts = st ? st->timeSig(m->tick()) : nullptr;
            const Fraction f = ts ? ts->stretch() : Fraction(1, 1);
            if (!stretchSeen) {
                stretch = f;
                stretchSeen = true;
            } else if (f != stretch) {
                return false;
            }
        }
        // These come from the whole selection, not from this staff's tracks, and are recomputed on
        // each pass.
        const ChordRest* fcr = firstChordRest();
        const ChordRest* lcr = lastChordRest();
        if (fcr && fcr->measure() && fcr->measure()->isMeasureRepeatGroupWithPrevM(staff)) {
            return false;
        }
        if (lcr && lcr->measure() && lcr->measure()->isMeasureRepeatGroupWithNextM(staff)) {
            return false;
        }
    }
    return true;
}

// Logs the state and, except in none, each item's address and type name.
void Selection::dump() const
{
    LOGD() << "Selection dump: ";
    switch (m_state) {
    case SelState::NONE:
        LOGD() << "NONE";
        return;
    case SelState::LIST:
        LOGD() << "LIST";
        break;
    case SelState::RANGE:
        LOGD() << "RANGE";
        break;
    }
    for (const EngravingItem* e : m_el) {
        LOGD("  %p %s", static_cast<const void*>(e), e->typeName());
    }
}

// ---------------------------------------------------------------------------
// Clipboard data
// ---------------------------------------------------------------------------

orva::String Selection::mimeType() const
{
    // A range uses the staff list format; a single listed item uses the single-symbol format and
    // several use the symbol list format; none has no type.
    switch (m_state) {
    case SelState::RANGE: return orva::String::fromAscii(mimeStaffListFormat);
    case SelState::LIST: return orva::String::fromAscii(m_el.size() == 1 ? mimeSymbolFormat : mimeSymbolListFormat);
    case SelState::NONE: break;
    }
    return orva::String();
}

orva::ByteArray Selection::mimeData() const
{
    // Follows mimeType's choice, and a single item writes its own data at the origin point.
    switch (m_state) {
    case SelState::RANGE: return staffMimeData();
    case SelState::LIST: return m_el.size() == 1 ? m_el.front()->mimeData(orva::PointF()) : symbolListMimeData();
    case SelState::NONE: break;
    }
    return orva::ByteArray();
}

namespace {
// Writes the fraction as numerator/denominator, for example 3/8.
orva::String selectFractionText(const Fraction& f)
{
    return orva::String(u"%1/%2").arg(static_cast<long long>(f.numerator()), static_cast<long long>(f.denominator()));
}

// The segment e sits in directly, or null.
Segment* selectParentSegment(const EngravingItem* e)
{
    EngravingObject* p = e->parent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

// The segment of the chord-rest that e hangs on, or null.
Segment* selectParentCRSegment(const EngravingItem* e)
{
    EngravingObject* p = e->parent();
    return (p && static_cast<const EngravingObject*>(p)->isChordRest()) ? static_cast<ChordRest*>(p)->segment() : nullptr;
}

//! Where a clipboard symbol hangs; a spanner segment is written as its whole spanner.
Segment* selectSymbolAnchor(const EngravingItem*& e)
{
    // e is an in-out parameter: a spanner segment is swapped for its spanner, which is what the
    // caller then records and writes. A type outside the three groups has no anchor and is left
    // out of the symbol list.
    if (e->isSpannerSegment()) {
        const Spanner* sp = static_cast<const SpannerSegment*>(e)->spanner();
        if (!sp) {
            return nullptr;
        }
        e = sp;
    }
    switch (e->type()) {
    case ElementType::SLUR: case ElementType::HAIRPIN: case ElementType::OTTAVA: case ElementType::TRILL:
    case ElementType::LET_RING: case ElementType::VIBRATO: case ElementType::PALM_MUTE: case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO: case ElementType::HARMONIC_MARK: case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE: case ElementType::PEDAL: case ElementType::HAMMER_ON_PULL_OFF:
        // The spanner's own anchor: a line may start between chords, on a time-tick anchor.
        return static_cast<const Spanner*>(e)->startSegment();
    case ElementType::ARPEGGIO: case ElementType::CHORD_BRACKET: case ElementType::ARTICULATION:
    case ElementType::ORNAMENT: case ElementType::TREMOLO_SINGLECHORD: case ElementType::TAPPING:
    case ElementType::LYRICS:
        return selectParentCRSegment(e);
    case ElementType::BREATH: case ElementType::FERMATA: case ElementType::DYNAMIC: case ElementType::EXPRESSION:
    case ElementType::FIGURED_BASS: case ElementType::HARP_DIAGRAM: case ElementType::STICKING:
    case ElementType::STAFF_TEXT: case ElementType::PLAYTECH_ANNOTATION: case ElementType::CAPO:
    case ElementType::STRING_TUNINGS: case ElementType::FRET_DIAGRAM: case ElementType::HARMONY:
        return selectParentSegment(e);
    default:
        break;
    }
    return nullptr;
}

struct SelectSymbol {
    // tick holds the anchor segment's tick in ticks.
    const EngravingItem* item = nullptr;
    track_idx_t track = 0;
    int tick = -1;
    Segment* seg = nullptr;
};

//! The steps from the cursor to a symbol's anchor, leaving the cursor at the end of the count.
int selectSegDelta(Segment*& cursor, const SelectSymbol& sym)
{
    // Figured bass counts steps by its own rules. Walking the chord-rest segments from the cursor,
    // a segment with an element on the track adds one unless it is the anchor. A segment without
    // such an element adds one for each figured bass on the track until the symbol itself is met.
    int delta = 0;
    if (sym.item->type() == ElementType::FIGURED_BASS) {
        for (Segment* s = cursor; s; s = s->next1()) {
            cursor = s;
            if (!s->isChordRestType()) {
                continue;
            }
            if (s->element(sym.track)) {
                if (s == sym.seg) {
                    break;
                }
                ++delta;
                continue;
            }
            bool found = false;
            for (const EngravingItem* a : s->annotations()) {
                if (a == sym.item) {
                    found = true;
                    break;
                }
                if (a->type() == ElementType::FIGURED_BASS && a->track() == sym.track) {
                    ++delta;
                }
            }
            if (found) {
                break;
            }
        }
        return delta;
    }
    // Each nextCR call moves to the next chord-rest segment of the track, so an anchor two
    // chord-rests after the cursor gives 2. A cursor already at the anchor gives 0, and the next
    // symbol of the same track counts on from there.
    while (cursor && cursor != sym.seg) {
        cursor = cursor->nextCR(sym.track, false);
        ++delta;
    }
    return delta;
}
}

// Collects each anchored item with its track and anchor, noting the track span and the earliest
// anchor. It then sorts them by track and tick and writes each one with three offsets: its track
// from the top track, its tick from the earliest anchor, and its step count from the previous
// symbol of the same track.
orva::ByteArray Selection::symbolListMimeData() const
{
    std::vector<SelectSymbol> symbols;
    symbols.reserve(m_el.size());
    // Starts high so that the first symbol's track replaces it through min.
    track_idx_t topTrack = 1000000;
    track_idx_t bottomTrack = 0;
    Segment* firstSeg = nullptr;
    int firstTick = -1;
    for (const EngravingItem* e : m_el) {
        const EngravingItem* item = e;
        Segment* seg = selectSymbolAnchor(item);
        if (!seg) {
            continue;
        }
        SelectSymbol sym { item, item->track(), seg->tick().ticks(), seg };
        topTrack = std::min(topTrack, sym.track);
        bottomTrack = std::max(bottomTrack, sym.track);
        if (!firstSeg || seg->tick() < firstSeg->tick()) {
            firstSeg = seg;
            firstTick = sym.tick;
        }
        symbols.push_back(sym);
    }
    std::stable_sort(symbols.begin(), symbols.end(), [](const SelectSymbol& a, const SelectSymbol& b) {
        // Packs the track into the high 32 bits and the tick into the low bits, ordering by track
        // and then by tick. For example, track 1 at tick 480 gives 4294967776, which sorts above
        // every track 0 key.
        const int64_t ka = int64_t(a.track) * (int64_t(1) << 32) + int32_t(a.tick);
        const int64_t kb = int64_t(b.track) * (int64_t(1) << 32) + int32_t(b.tick);
        return ka < kb;
    });

    orva::io::Buffer buffer;
    buffer.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buffer);
        xml.startDocument();
        xml.startElement("SymbolList", { { "version", "4.70" }, { "fromtrack", topTrack }, { "totrack", bottomTrack } });
        const bool anyTrack = !symbols.empty();
        // One more than the first track, so the first symbol always writes a trackOffset.
        track_idx_t prevTrack = anyTrack ? symbols.front().track + 1 : 0;
        Segment* cursor = firstSeg;
        for (const SelectSymbol& sym : symbols) {
            if (sym.track != prevTrack) {
                xml.tag("trackOffset", static_cast<long long>(sym.track) - static_cast<long long>(topTrack));
                // Each new track restarts the step count from the earliest anchor.
                cursor = firstSeg;
                prevTrack = sym.track;
            }
            // firstTick is the smallest anchor tick whenever any symbol exists, so the offsets
            // written here are never negative.
            xml.tag("tickOffset", firstTick == -1 ? sym.tick : sym.tick - firstTick);
            xml.tag("segDelta", selectSegDelta(cursor, sym));
            // The score's reading and writing context is used when there is a score.
            rw::RWRegister::writer(m_score ? m_score->iocContext() : nullptr)->doWriteItem(sym.item, xml);
        }
        xml.endElement();
        // Flushed before the writer leaves scope and the buffer is closed, so that all the written
        // text reaches the buffer.
        xml.flush();
    }
    buffer.close();
    return buffer.data();
}

// Writes the range as a StaffList carrying its start tick and length as fractions, the first staff
// and the staff count, and a time stretch when needed. Each staff then records its instrument
// transposition at the start, the offset of each voice's first element from the start, and its
// segments, written through the engraving writer with the selection filter.
orva::ByteArray Selection::staffMimeData() const
{
    const Fraction start = tickStart();
    const Fraction len = tickEnd() - start;
    orva::io::Buffer buffer;
    buffer.open(orva::io::IODevice::WriteOnly);
    // Without a score, an empty buffer is returned.
    if (!m_score) {
        buffer.close();
        return buffer.data();
    }
    {
        XmlWriter xml(&buffer);
        xml.startDocument();
        XmlWriter::Attributes attrs = {
            { "version", Quenor::testMode ? "2.00" : "4.70" },
            { "tick", selectFractionText(start) },
            { "len", selectFractionText(len) },
            { "staff", static_cast<unsigned long>(m_staffStart) },
            { "staves", static_cast<int>(m_staffEnd - m_staffStart) },
        };
        const Staff* firstStaff = m_score->staff(m_staffStart);
        const TimeSig* ts = firstStaff ? firstStaff->timeSig(start) : nullptr;
        // A stretch whose numerator equals its denominator is 1, for example 2/2, and is left out.
        if (ts && ts->stretch().numerator() != ts->stretch().denominator()) {
            attrs.push_back({ "timeStretch", selectFractionText(ts->stretch()) });
        }
        xml.startElement("StaffList", attrs);
        Fraction curTick(0, 1);
        const SelectionFilter filter = selectionFilter();
        rw::IWriterPtr writer = rw::RWRegister::writer(m_score->iocContext());
        for (staff_idx_t staffIdx = m_staffStart; staffIdx < m_staffEnd; ++staffIdx) {
            const Staff* staff = m_score->staff(staffIdx);
            xml.startElement("Staff", { { "id", static_cast<unsigned long>(staffIdx) } });
            const Part* part = staff ? staff->part() : nullptr;
            const Instrument* instr = part && m_startSegment ? part->instrument(m_startSegment->tick()) : nullptr;
            if (instr && instr->transpose().chromatic != 0) {
                xml.tag("transposeChromatic", int(instr->transpose().chromatic));
            }
            if (instr && instr->transpose().diatonic != 0) {
                xml.tag("transposeDiatonic", int(instr->transpose().diatonic));
            }
            xml.startElement("voiceOffset");
            // When the start equals the end, the voiceOffset element stays empty.
            if (m_startSegment != m_endSegment) {
                for (voice_idx_t voice = 0; voice < kVoices; ++voice) {
                    const track_idx_t track = staffIdx * kVoices + voice;
                    // The first enabled segment holding anything on the voice's track sets the
                    // offset: a voice starting 1/4 after the range start writes that distance in
                    // ticks. A voice the filter refuses stops the search without writing anything.
                    for (Segment* s = m_startSegment; s && s != m_endSegment; s = s->next1MM()) {
                        if (s->enabled() && s->element(track)) {
                            if (filter.canSelectVoice(track)) {
                                xml.element("voice", { { "id", static_cast<unsigned long>(voice) } }, (s->tick() - start).ticks());
                            }
                            break;
                        }
                    }
                }
            }
            xml.endElement();
            if (writer) {
                // Writes the segments of this staff's tracks, from staffIdx times kVoices up to
                // but excluding the next staff's first track, between the range bounds.
                writer->writeSegments(xml, filter, staffIdx * kVoices, staffIdx * kVoices + kVoices, m_startSegment, m_endSegment,
                                      false, false, curTick);
            }
            xml.endElement();
        }
        xml.endElement();
        xml.flush();
    }
    buffer.close();
    return buffer.data();
}
