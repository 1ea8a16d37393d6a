/*
 * Maintains a measure as an ordered list of segments, each holding one item per track plus its
 * annotations, and one MStaff record per staff that owns the staff lines, spacers and number
 * texts. Segments are kept sorted by relative tick, and within a tick by goesBefore, by
 * insertSegment and moveTicks, and every lookup here walks the list relying on that order. add and
 * remove send each item to its MStaff slot, the segment list or the base element list. Staff
 * insertions, removals and sorts keep the records, the segment slots and the tracks of
 * measure-level items in step with the score's staves. Edit-level operations such as adjustToLen,
 * drop, cmdAddStaves and cmdRemoveStaves go through the score's undo stack, while the plain add,
 * remove and insert methods change state directly.
 */
#include "measure.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "global/log.h"

#include "engraving/style/style.h"

#include "barline.h"
#include "beam.h"
#include "chord.h"
#include "clef.h"
#include "factory.h"
#include "hbox.h"
#include "hook.h"
#include "layoutbreak.h"
#include "marker.h"
#include "measurenumber.h"
#include "measurerepeat.h"
#include "mmrestrange.h"
#include "note.h"
#include "part.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "spacer.h"
#include "spanner.h"
#include "staff.h"
#include "stem.h"
#include "stafflines.h"
#include "system.h"
#include "tuplet.h"
#include "utils.h"
// Staves: staff-type changes
#include "stafftypechange.h"
// Layout: tremolo links
#include "tremolotwochord.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// MStaff
// ---------------------------------------------------------------------------

MStaff::MStaff(const MStaff& other)
    : m_lines(other.m_lines ? other.m_lines->clone() : nullptr), m_hasVoices(other.m_hasVoices),
    m_visible(other.m_visible), m_stemless(other.m_stemless), m_hideIfEmpty(other.m_hideIfEmpty)
{
}

// The record owns its staff lines, both spacers, the measure-number text and the range text, and
// deleting it deletes whichever of them are set. An item given to one of its setters therefore
// belongs to the record until it is cleared again, as Measure::remove does by setting the slot to
// null.
MStaff::~MStaff()
{
    delete m_noText;
    delete m_mmRangeText;
    delete m_lines;
    delete m_vspacerUp;
    delete m_vspacerDown;
}

// Hands the score on to each owned item that exists; null slots are skipped, so a record holding
// only staff lines works here.
void MStaff::setScore(Score* s)
{
    for (EngravingItem* e : { static_cast<EngravingItem*>(m_lines), static_cast<EngravingItem*>(m_vspacerUp),
                              static_cast<EngravingItem*>(m_vspacerDown), static_cast<EngravingItem*>(m_noText),
                              static_cast<EngravingItem*>(m_mmRangeText) }) {
        if (e) {
            e->setScore(s);
        }
    }
}

// Gives every owned item the staff's first track. insertMStaff, removeMStaff and their undo
// commands call this with index * kVoices after the record list has shifted.
void MStaff::setTrack(track_idx_t track)
{
    for (EngravingItem* e : { static_cast<EngravingItem*>(m_lines), static_cast<EngravingItem*>(m_vspacerUp),
                              static_cast<EngravingItem*>(m_vspacerDown), static_cast<EngravingItem*>(m_noText),
                              static_cast<EngravingItem*>(m_mmRangeText) }) {
        if (e) {
            e->setTrack(track);
        }
    }
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

Measure::Measure(System* parent)
    : MeasureBase(ElementType::MEASURE, parent)
{
    // A new measure starts with a length of 4/4; code that knows the real length sets it
    // afterwards with setTicks.
    setTicks(Fraction(4, 4));
    // Without a score there are no staves to mirror, so the measure starts with no records;
    // createStaves or insertStaff can add them later.
    const size_t n = score() ? score()->nstaves() : 0;
    m_mstaves.reserve(n);
    for (staff_idx_t i = 0; i < n; ++i) {
        m_mstaves.push_back(createMStaff(i));
    }
    // Marks the measure as regular; irregular measures are left out of automatic numbering and
    // never count as empty.
    setIrregular(false);
}

// Copies the segment list and the measure-level settings. The MStaff records are copied one by
// one, and the MStaff copy constructor clones only the staff lines, so spacers and texts start
// empty in the copy.
Measure::Measure(const Measure& other)
    : MeasureBase(other), m_segments(other.m_segments.clone()), m_mmRest(other.m_mmRest),
    m_userStretch(other.m_userStretch), m_timesig(other.m_timesig), m_mmRestCount(other.m_mmRestCount),
    m_repeatCount(other.m_repeatCount), m_noMode(other.m_noMode), m_breakMultiMeasureRest(other.m_breakMultiMeasureRest)
{
    setTicks(other.ticks());
    // Every cloned segment is given the copy as parent, so walking up from a segment of the copy
    // never reaches the source measure.
    for (Segment* s = m_segments.first(); s; s = s->next()) {
        s->setParent(this);
    }
    m_mstaves.reserve(other.m_mstaves.size());
    for (const MStaff* ms : other.m_mstaves) {
        MStaff* copy = new MStaff(*ms);
        // Only the cloned staff lines need a new parent; they are the single owned item the record
        // copy brings along.
        if (copy->lines()) {
            copy->lines()->setParent(this);
        }
        m_mstaves.push_back(copy);
    }
}

// The next pointer is read before the segment is deleted, because the segment must not be touched
// once freed.
Measure::~Measure()
{
    for (Segment* s = m_segments.first(); s;) {
        Segment* next = s->next();
        delete s;
        s = next;
    }
    m_segments.clear();
    // Deleting the records also deletes the staff lines, spacers and texts they own.
    for (MStaff* ms : m_mstaves) {
        delete ms;
    }
    m_mstaves.clear();
}

// Goes through the copy constructor, so the notes there on what is and is not duplicated hold here
// too.
Measure* Measure::clone() const
{
    return new Measure(*this);
}

// Builds the record for one staff with fresh staff lines on the staff's first track, staffIdx *
// kVoices. The lines start hidden only when the score's staff says its lines are invisible at this
// measure's tick; without a score or staff they are visible.
MStaff* Measure::createMStaff(staff_idx_t staffIdx)
{
    MStaff* ms = new MStaff();
    StaffLines* lines = Factory::createStaffLines(this);
    lines->setTrack(staffIdx * kVoices);
    lines->setParent(this);
    const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
    lines->setVisible(!(st && st->isLinesInvisible(tick())));
    ms->setLines(lines);
    return ms;
}

// Appends records until index staffIdx exists, so the list ends with at least staffIdx + 1
// entries. With two records and staffIdx 4, records 2, 3 and 4 are made; a longer list is left as
// it is.
void Measure::createStaves(staff_idx_t staffIdx)
{
    for (staff_idx_t n = m_mstaves.size(); n <= staffIdx; ++n) {
        m_mstaves.push_back(createMStaff(n));
    }
}

// Besides the base, every segment receives the score; the MStaff records are not visited in this
// method.
void Measure::setScore(Score* s)
{
    MeasureBase::setScore(s);
    for (Segment* seg = first(); seg; seg = seg->next()) {
        seg->setScore(s);
    }
}

// ---------------------------------------------------------------------------
// Per-staff accessors
// ---------------------------------------------------------------------------

StaffLines* Measure::staffLines(staff_idx_t staffIdx) const
{
    // Each per-staff accessor below falls back to a neutral answer, null, false, AUTO or 0, when
    // mstaff gives no record, and the plain setters then do nothing.
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->lines() : nullptr;
}

Spacer* Measure::vspacerUp(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->vspacerUp() : nullptr;
}

Spacer* Measure::vspacerDown(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->vspacerDown() : nullptr;
}

bool Measure::hasVoices(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms && ms->hasVoices();
}

void Measure::setHasVoices(staff_idx_t staffIdx, bool v)
{
    if (MStaff* ms = mstaff(staffIdx)) {
        ms->setHasVoices(v);
    }
}

void Measure::setStaffVisible(staff_idx_t staffIdx, bool visible)
{
    if (MStaff* ms = mstaff(staffIdx)) {
        ms->setVisible(visible);
    }
}

void Measure::setStaffStemless(staff_idx_t staffIdx, bool stemless)
{
    if (MStaff* ms = mstaff(staffIdx)) {
        ms->setStemless(stemless);
    }
}

AutoOnOff Measure::hideStaffIfEmpty(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->hideIfEmpty() : AutoOnOff::AUTO;
}

void Measure::setHideStaffIfEmpty(staff_idx_t staffIdx, AutoOnOff v)
{
    MStaff* ms = mstaff(staffIdx);
    // Unlike the neighbouring setters, a missing record here trips an assertion before returning.
    ON_ASSERT_FAILED(ms) {
        return;
    }
    ms->setHideIfEmpty(v);
}

MMRestRange* Measure::mmRangeText(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    // Same asserting behaviour as setHideStaffIfEmpty: no record gives null after the assertion.
    ON_ASSERT_FAILED(ms) {
        return nullptr;
    }
    return ms->mmRangeText();
}

void Measure::setMMRangeText(staff_idx_t staffIdx, MMRestRange* r)
{
    MStaff* ms = mstaff(staffIdx);
    ON_ASSERT_FAILED(ms) {
        return;
    }
    ms->setMMRangeText(r);
}

MeasureNumber* Measure::noText(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->noText() : nullptr;
}

int Measure::measureRepeatCount(staff_idx_t staffIdx) const
{
    const MStaff* ms = mstaff(staffIdx);
    return ms ? ms->measureRepeatCount() : 0;
}

void Measure::setMeasureRepeatCount(int n, staff_idx_t staffIdx)
{
    if (MStaff* ms = mstaff(staffIdx)) {
        ms->setMeasureRepeatCount(n);
    }
}

// In float layout mode the user's stretch is ignored and 1.0 reported, while the stored value is
// kept for other modes.
double Measure::userStretch() const
{
    return score() && score()->layoutMode() == LayoutMode::FLOAT ? 1.0 : m_userStretch;
}

// ---------------------------------------------------------------------------
// Multimeasure rests
// ---------------------------------------------------------------------------

const Measure* Measure::coveringMMRestOrThis() const
{
    // With multi-measure rests turned off in the style, or without a score, every measure answers
    // for itself.
    if (!score() || !score()->style().value(Sid::createMultiMeasureRests).value<bool>()) {
        return this;
    }
    // A measure that holds a rest measure is answered by that rest.
    if (m_mmRest) {
        return m_mmRest;
    }
    if (m_mmRestCount != -1) {
        return this;
    }
    // Inside a rest's range: the rest hangs on the first measure of the range.
    for (const MeasureBase* mb = prev(); mb; mb = mb->prev()) {
        // The walk goes back over every earlier measure base, frames included, and returns the
        // first held rest it meets; finding none gives null, so callers must expect null when the
        // style is on.
        if (mb->isMeasure()) {
            const Measure* m = static_cast<const Measure*>(mb);
            if (m->mmRest()) {
                return m->mmRest();
            }
        }
    }
    return nullptr;
}

Measure* Measure::coveringMMRestOrThis()
{
    // The non-const overload reuses the const search and only drops the const from its result.
    return const_cast<Measure*>(std::as_const(*this).coveringMMRestOrThis());
}

Measure* Measure::mmRestFirst() const
{
    // Goes through the neighbour's link rather than returning this: prev()->next() is whatever the
    // previous measure base links to, which can differ from this measure; a frame there gives
    // null.
    if (prev()) {
        MeasureBase* mb = prev()->next();
        return (mb && mb->isMeasure()) ? static_cast<Measure*>(mb) : nullptr;
    }
    // With no previous link the score's first measure is taken, or null without a score.
    return score() ? score()->firstMeasure() : nullptr;
}

Measure* Measure::mmRestLast() const
{
    // Mirror of mmRestFirst through the following neighbour's back link; with no next link the
    // score's last measure is used.
    if (next()) {
        MeasureBase* mb = next()->prev();
        return (mb && mb->isMeasure()) ? static_cast<Measure*>(mb) : nullptr;
    }
    return score() ? score()->lastMeasure() : nullptr;
}

// ---------------------------------------------------------------------------
// Layout requests and visiting
// ---------------------------------------------------------------------------

void Measure::triggerLayout() const
{
    if (!prev() && !next()) {
        return;
    }
    if (score()) {
        // The request covers every staff, from the top measure's tick to this measure's end; with
        // no staves the staff range collapses to staff 0.
        score()->setLayout(top()->tick(), endTick(), 0, score()->nstaves() ? score()->nstaves() - 1 : 0, this);
    }
}

// Visits the base items, then per staff the number text and the staff-owned items, then the
// contents of every enabled segment; disabled segments contribute nothing.
void Measure::scanElements(std::function<void(EngravingItem*)> func)
{
    // With no staves nothing is scanned, not even the base items.
    if (!score() || score()->nstaves() == 0) {
        return;
    }
    MeasureBase::scanElements(func);
    const size_t nstaves = score()->nstaves();
    // Bounded by both counts, so a record list that is shorter or longer than the score's staff
    // list is never read past its end.
    for (staff_idx_t staffIdx = 0; staffIdx < nstaves && staffIdx < m_mstaves.size(); ++staffIdx) {
        MStaff* ms = m_mstaves[staffIdx];
        MeasureNumber* no = ms->noText();
        // A number placed as a system item shows only on the staves chosen for system items.
        if (no && no->systemFlag() && showMeasureNumberOnStaff(staffIdx)) {
            func(no);
        }
        const Staff* st = score()->staff(staffIdx);
        // A staff that is hidden here is skipped, unless a cutaway clef is drawn at its end, in
        // which case its items are still visited.
        if (!((visible(staffIdx) && st && st->show()) || isCutawayClef(staffIdx))) {
            continue;
        }
        if (no && !no->systemFlag()) {
            func(no);
        }
        for (EngravingItem* e : { static_cast<EngravingItem*>(ms->lines()), static_cast<EngravingItem*>(ms->vspacerUp()),
                                  static_cast<EngravingItem*>(ms->vspacerDown()), static_cast<EngravingItem*>(ms->mmRangeText()) }) {
            if (e) {
                func(e);
            }
        }
    }
    for (Segment* s = first(); s; s = s->next()) {
        if (s->enabled()) {
            s->scanElements(func);
        }
    }
}

// ---------------------------------------------------------------------------
// Contents
// ---------------------------------------------------------------------------

namespace {
// Jumps and the marker kinds that send playback elsewhere, fine, to-coda and the da-coda kinds,
// count as repeat jumps; every other marker kind does not.
bool isJumpLikeMarker(const EngravingItem* e)
{
    if (e->type() == ElementType::JUMP) {
        return true;
    }
    if (e->type() != ElementType::MARKER) {
        return false;
    }
    switch (static_cast<const Marker*>(e)->markerType()) {
    case MarkerType::FINE:
    case MarkerType::TOCODA:
    case MarkerType::TOCODASYM:
    case MarkerType::DA_CODA:
    case MarkerType::DA_DBLCODA:
        return true;
    default:
        return false;
    }
}
}

// Keeps the list sorted first by relative tick and then, within one tick, by goesBefore. A new
// segment is placed after all earlier ticks and after every segment at its own tick that it does
// not have to precede.
void Measure::insertSegment(Segment* seg)
{
    const Fraction t = seg->rtick();
    const SegmentType st = seg->segmentType();
    Segment* s = m_segments.first();
    while (s && s->rtick() < t) {
        s = s->next();
    }
    // Only bar-line kinds other than chord-rest replace an existing segment of the same type at
    // the same tick; the replaced segment is taken out of the list here, not deleted.
    const bool replacesBarLine = st != SegmentType::ChordRest && hasAny(st, SegmentType::BarLineType);
    while (s && s->rtick() == t) {
        if (replacesBarLine && s->segmentType() == st) {
            // A new bar-line column of one kind replaces the old one.
            Segment* next = s->next();
            m_segments.remove(s);
            s = next;
            continue;
        }
        // The loop stops at the first segment the new one must precede, or at null to append at
        // the end.
        if (seg->goesBefore(s)) {
            break;
        }
        s = s->next();
    }
    seg->setParent(this);
    m_segments.insert(seg, s);
    // Header and trailer flags are only raised here; removeSegment re-checks them when a flagged
    // segment leaves.
    if (seg->header()) {
        setHeader(true);
    }
    if (seg->trailer()) {
        setTrailer(true);
    }
}

void Measure::removeSegment(Segment* seg)
{
    m_segments.remove(seg);
    if (seg->header()) {
        // The flags are looked at again only when the leaving segment could have been the one that
        // set them.
        checkHeader();
    }
    if (seg->trailer()) {
        checkTrailer();
    }
}

void Measure::checkHeader()
{
    // Any enabled header segment raises the flag; disabled segments do not count.
    for (Segment* s = first(); s; s = s->next()) {
        if (s->enabled() && s->header()) {
            setHeader(true);
            break;
        }
    }
}

void Measure::checkTrailer()
{
    // Walks back from the last segment and stops before the first one, so the first segment never
    // counts as a trailer.
    for (Segment* s = last(); s && s != first(); s = s->prev()) {
        if (s->enabled() && s->trailer()) {
            setTrailer(true);
            break;
        }
    }
}

// Routes an item by type: number and range texts and spacers into the staff's record, a measure
// into m_mmRest, segments into the sorted list, frames and markers into the element list, and
// unlisted types to MeasureBase::add.
void Measure::add(EngravingItem* e)
{
    // Segments get their parent inside insertSegment; every other item is re-parented only when
    // its parent is not already this measure.
    if (e->type() != ElementType::SEGMENT && e->explicitParent() != this) {
        e->setParent(this);
    }
    const staff_idx_t staffIdx = e->staffIdx();
    switch (e->type()) {
    case ElementType::MEASURE_NUMBER:
        if (MStaff* ms = mstaff(staffIdx)) {
            if (e->isStyled(Pid::OFFSET)) {
                e->resetProperty(Pid::OFFSET);
            }
            ms->setNoText(static_cast<MeasureNumber*>(e));
        }
        break;
    case ElementType::MMREST_RANGE:
        if (MStaff* ms = mstaff(staffIdx)) {
            if (e->isStyled(Pid::OFFSET)) {
                e->resetProperty(Pid::OFFSET);
            }
            ms->setMMRangeText(static_cast<MMRestRange*>(e));
        }
        break;
    case ElementType::SPACER: {
        Spacer* sp = static_cast<Spacer*>(e);
        MStaff* ms = mstaff(staffIdx);
        if (ms) {
            switch (sp->spacerType()) {
            case SpacerType::UP:
                ms->setVspacerUp(sp);
                break;
            case SpacerType::DOWN:
            case SpacerType::FIXED:
                ms->setVspacerDown(sp);
                break;
            }
        }
        sp->setGap(sp->gap());
        break;
    }
    case ElementType::MEASURE:
        // A measure added to a measure becomes its multi-measure rest; only one is held, and a
        // second replaces the first.
        m_mmRest = static_cast<Measure*>(e);
        break;
    case ElementType::SEGMENT:
        insertSegment(static_cast<Segment*>(e));
        break;
    case ElementType::HBOX:
        // A horizontal frame placed inside the measure takes its staff's magnification at this
        // tick.
        if (e->staff()) {
            e->mutldata()->setMag(e->staff()->staffMag(tick()));
        }
        el().push_back(e);
        break;
    case ElementType::JUMP:
    case ElementType::MARKER:
        if (isJumpLikeMarker(e)) {
            // A jump-like marker flags the measure, asks for layout and marks the playback order
            // as stale; other markers are only stored.
            setRepeatJump(true);
            triggerLayout();
            if (score()) {
                score()->setPlaylistDirty();
            }
        }
        el().push_back(e);
        break;
    // Staves: a staff-type change keeps its type in its staff's list from the measure on
    case ElementType::STAFFTYPE_CHANGE:
        static_cast<StaffTypeChange*>(e)->addToStaff(e->staff(), top()->tick());
        MeasureBase::add(e);
        break;
    default:
        MeasureBase::add(e);
        return;
    }
    // added() runs for every type handled in the switch; the default branch returns before
    // reaching it.
    e->added();
}

// Mirrors add: items are detached but not deleted, and removed() is called for every type except
// those handed to MeasureBase::remove.
void Measure::remove(EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::MEASURE_NUMBER:
        if (MStaff* ms = mstaff(e->staffIdx())) {
            ms->setNoText(nullptr);
        }
        break;
    case ElementType::MMREST_RANGE:
        if (MStaff* ms = mstaff(e->staffIdx())) {
            ms->setMMRangeText(nullptr);
        }
        break;
    case ElementType::CLEF:
    case ElementType::TIMESIG:
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::CHORD: {
        // Clefs, signatures and chord-rests are found by scanning every track of every segment;
        // the first match is cleared and the search stops.
        const size_t ntracks = score() ? score()->ntracks() : 0;
        bool found = false;
        for (Segment* s = first(); s && !found; s = s->next()) {
            for (track_idx_t t = 0; t < ntracks; ++t) {
                if (s->element(t) == e) {
                    s->setElement(t, nullptr);
                    found = true;
                    break;
                }
            }
        }
        // An item that is not found only produces a log line; removed() is still called on it
        // below.
        if (!found) {
            LOGD("Measure::remove: %s %p not found", e->typeName(), static_cast<void*>(e));
        }
        break;
    }
    case ElementType::JUMP:
    case ElementType::MARKER:
        if (isJumpLikeMarker(e)) {
            setRepeatJump(false);
            triggerLayout();
            if (score()) {
                score()->setPlaylistDirty();
            }
        }
        // A jump-like marker, after clearing the flag, also leaves the element list like a frame
        // does.
        [[fallthrough]];
    case ElementType::HBOX:
        if (!el().remove(e)) {
            LOGD("Measure(%p)::remove(%s,%p) not found", static_cast<void*>(this), e->typeName(), static_cast<void*>(e));
        }
        break;
    case ElementType::SPACER: {
        MStaff* ms = mstaff(e->staffIdx());
        if (ms) {
            switch (static_cast<Spacer*>(e)->spacerType()) {
            case SpacerType::UP:
                ms->setVspacerUp(nullptr);
                break;
            case SpacerType::DOWN:
            case SpacerType::FIXED:
                ms->setVspacerDown(nullptr);
                break;
            }
        }
        break;
    }
    case ElementType::MEASURE:
        m_mmRest = nullptr;
        break;
    case ElementType::SEGMENT:
        removeSegment(static_cast<Segment*>(e));
        break;
    // Staves: a staff-type change leaving the measure takes its type back from the staff
    case ElementType::STAFFTYPE_CHANGE:
        static_cast<StaffTypeChange*>(e)->removeFromStaff(e->staff(), tick());
        MeasureBase::remove(e);
        break;
    default:
        MeasureBase::remove(e);
        return;
    }
    e->removed();
}

// Tuplets are not held by the measure, so for a tuplet only the elements of the new one are
// pointed at it; any other item is swapped by remove followed by add.
void Measure::change(EngravingItem* o, EngravingItem* n)
{
    if (o->type() == ElementType::TUPLET) {
        Tuplet* t = static_cast<Tuplet*>(n);
        for (DurationElement* de : t->elements()) {
            de->setTuplet(t);
        }
        return;
    }
    remove(o);
    add(n);
}

// First re-anchors end bar lines and courtesy time signatures at the current length, then, for a
// non-zero shift, moves the measure's start tick and each tuplet of its chord-rests by diff.
void Measure::moveTicks(const Fraction& diff)
{
    std::vector<Segment*> atEnd;
    for (Segment* s = first(); s; s = s->next()) {
        // Collected first, because moving a segment inside the list while walking it could skip or
        // revisit segments.
        if (s->isType(SegmentType::EndBarLine | SegmentType::TimeSigCourtesy) && s->rtick() != ticks()) {
            atEnd.push_back(s);
        }
    }
    for (Segment* s : atEnd) {
        s->setRtick(ticks());
        // Moved to the end, the segment goes behind what stands before it there (a chord of an
        // overfull measure at the end): a write and a read keep the order of the kinds.
        Segment* at = s->next();
        // If the next segment is already later, or at the same tick and not meant to come first,
        // the order still holds and the segment stays.
        if (!at || (at->rtick() >= s->rtick() && !(at->rtick() == s->rtick() && at->goesBefore(s)))) {
            continue;
        }
        m_segments.remove(s);
        // Reinserted before the first segment that is later, or at the same tick and that the
        // moved segment should precede; at the end of the list it is appended.
        while (at && (at->rtick() < s->rtick() || (at->rtick() == s->rtick() && !s->goesBefore(at)))) {
            at = at->next();
        }
        m_segments.insert(s, at);
    }
    if (diff.numerator() == 0) {
        return;
    }
    setTick(tick() + diff);
    // A tuplet spans several chord-rests; the set shifts each tuplet once, so a triplet of three
    // chords moves by diff once rather than three times.
    std::set<Tuplet*> moved;
    const size_t ntracks = score() ? score()->ntracks() : 0;
    // Only chord-rest segments are scanned, so only tuplets reachable from chords, rests,
    // multi-measure rests and measure repeats are moved.
    for (Segment* s = last(); s; s = s->prev()) {
        if (!s->isChordRestType()) {
            continue;
        }
        for (track_idx_t t = 0; t < ntracks; ++t) {
            EngravingItem* e = s->element(t);
            if (!e || !(e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
                continue;
            }
            Tuplet* tuplet = static_cast<DurationElement*>(e)->tuplet();
            if (tuplet && moved.insert(tuplet).second) {
                tuplet->setTick(tuplet->tick() + diff);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Segment lookup
// ---------------------------------------------------------------------------

Segment* Measure::findSegmentR(SegmentType st, const Fraction& t) const
{
    Segment* s = nullptr;
    // Searching from the nearer end keeps lookups in long measures short.
    if (t > ticks() * Fraction(1, 2)) {
        s = last();
        while (s && s->rtick() > t) {
            s = s->prev();
        }
        while (s && s->prev() && s->prev()->rtick() == t) {
            s = s->prev();
        }
    } else {
        s = first();
        while (s && s->rtick() < t) {
            s = s->next();
        }
    }
    // Among the segments at tick t the first of type st in list order wins; none gives null.
    for (; s && s->rtick() == t; s = s->next()) {
        if (s->isType(st)) {
            return s;
        }
    }
    return nullptr;
}

// Returns the first segment of type st at or before rtick, scanning from the start; it need not
// sit exactly at rtick.
Segment* Measure::findFirstR(SegmentType st, const Fraction& rtick) const
{
    for (Segment* s = first(); s; s = s->next()) {
        if (s->rtick() > rtick) {
            return nullptr;
        }
        if (s->isType(st)) {
            return s;
        }
    }
    return nullptr;
}

Segment* Measure::tick2segment(const Fraction& tick, SegmentType st) const
{
    // The absolute tick is made relative first: a measure starting at 1/1 asked for 5/4 matches
    // segments at rtick 1/4.
    const Fraction t = tick - this->tick();
    for (Segment* s = first(); s; s = s->next()) {
        if (s->rtick() > t) {
            return nullptr;
        }
        if (s->rtick() == t && s->isType(st)) {
            return s;
        }
    }
    return nullptr;
}

Segment* Measure::getSegmentR(SegmentType st, const Fraction& rtick)
{
    // A missing segment is created and added directly, without undo.
    Segment* s = findSegmentR(st, rtick);
    if (!s) {
        s = Factory::createSegment(this, st, rtick);
        add(s);
    }
    return s;
}

Segment* Measure::undoGetSegmentR(SegmentType st, const Fraction& rtick)
{
    // Same search, but a new segment enters through the score's undo stack when the measure has a
    // score, and directly otherwise.
    Segment* s = findSegmentR(st, rtick);
    if (!s) {
        s = Factory::createSegment(this, st, rtick);
        if (score()) {
            score()->undoAddElement(s, true, false, nullptr);
        } else {
            add(s);
        }
    }
    return s;
}

Segment* Measure::getChordRestOrTimeTickSegment(const Fraction& tick)
{
    // A chord-rest segment wins over a time-tick one at the same tick.
    if (Segment* s = findSegment(SegmentType::ChordRest, tick)) {
        return s;
    }
    if (Segment* s = findSegment(SegmentType::TimeTick, tick)) {
        return s;
    }
    // When neither exists, the measure's end tick gets a time-tick segment and any other tick a
    // chord-rest segment; a 4/4 measure at 0 asked for tick 1/1 gets a time-tick segment.
    const bool atEnd = (tick - this->tick()) == ticks();
    return getSegment(atEnd ? SegmentType::TimeTick : SegmentType::ChordRest, tick);
}

Segment* Measure::undoGetChordRestOrTimeTickSegment(const Fraction& tick)
{
    if (Segment* s = findSegment(SegmentType::ChordRest, tick)) {
        return s;
    }
    if (Segment* s = findSegment(SegmentType::TimeTick, tick)) {
        return s;
    }
    const bool atEnd = (tick - this->tick()) == ticks();
    return undoGetSegment(atEnd ? SegmentType::TimeTick : SegmentType::ChordRest, tick);
}

Chord* Measure::findChord(const Fraction& t, track_idx_t track) const
{
    const Fraction r = t - tick();
    // Walks back from the end and gives up once segments are earlier than t; a rest at t on the
    // track yields null.
    for (Segment* s = last(); s; s = s->prev()) {
        if (s->rtick() < r) {
            return nullptr;
        }
        if (s->rtick() == r) {
            EngravingItem* e = s->element(track);
            if (e && e->isChord()) {
                return static_cast<Chord*>(e);
            }
        }
    }
    return nullptr;
}

ChordRest* Measure::findChordRest(const Fraction& t, track_idx_t track) const
{
    const Fraction r = t - tick();
    // Forward counterpart of findChord that accepts any chord-rest at t on the track.
    for (const Segment* s = first(); s; s = s->next()) {
        if (s->rtick() > r) {
            return nullptr;
        }
        if (s->rtick() == r) {
            EngravingItem* e = s->element(track);
            if (e && e->isChordRest()) {
                return static_cast<ChordRest*>(e);
            }
        }
    }
    return nullptr;
}

ChordRest* Measure::lastChordRest(track_idx_t track) const
{
    ON_ASSERT_FAILED(score() && track < score()->ntracks()) {
        return nullptr;
    }
    // Walks back over chord-rest segments and returns whatever the track holds in the last one
    // that has something there.
    for (const Segment* s = last(); s; s = s->prev()) {
        if (!s->isChordRestType()) {
            continue;
        }
        if (EngravingItem* e = s->element(track)) {
            return static_cast<ChordRest*>(e);
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Staves
// ---------------------------------------------------------------------------

void Measure::insertMStaff(MStaff* staff, staff_idx_t idx)
{
    // An index past the end appends. Every record's track is then recomputed, because records
    // after the insertion point now belong to staves one higher.
    const size_t pos = std::min(idx, m_mstaves.size());
    m_mstaves.insert(m_mstaves.begin() + static_cast<std::ptrdiff_t>(pos), staff);
    for (staff_idx_t i = 0; i < m_mstaves.size(); ++i) {
        m_mstaves[i]->setTrack(i * kVoices);
    }
}

// The pointer argument is not used; the record at idx is taken out but not deleted here, and the
// caller keeps it.
void Measure::removeMStaff(MStaff*, staff_idx_t idx)
{
    ON_ASSERT_FAILED(idx < m_mstaves.size()) {
        return;
    }
    m_mstaves.erase(m_mstaves.begin() + static_cast<std::ptrdiff_t>(idx));
    for (staff_idx_t i = 0; i < m_mstaves.size(); ++i) {
        m_mstaves[i]->setTrack(i * kVoices);
    }
}

// Adds a slot for the new staff in every segment and a fresh record with staff lines at idx,
// visible unless the passed staff hides its lines at this tick.
void Measure::insertStaff(Staff* staff, staff_idx_t idx)
{
    for (Segment* s = first(); s; s = s->next()) {
        s->insertStaff(idx);
    }
    MStaff* ms = new MStaff();
    StaffLines* lines = Factory::createStaffLines(this);
    lines->setTrack(idx * kVoices);
    lines->setParent(this);
    lines->setVisible(!(staff && staff->isLinesInvisible(tick())));
    ms->setLines(lines);
    insertMStaff(ms, idx);
}

// Only shifts measure-level items and widens the segments; the records themselves are added
// separately, as cmdAddStaves does through InsertMStaff.
void Measure::insertStaves(staff_idx_t sStaff, staff_idx_t eStaff)
{
    for (EngravingItem* e : el()) {
        if (e->track() == orva::nidx) {
            continue;
        }
        // A top system mark goes down only onto a staff that carries system marks too, as
        // the annotations of the segments do.
        if (moveDownWhenAddingStaves(e, sStaff, eStaff)) {
            // The shift is the number of inserted staves, keeping the voice: inserting staves 1
            // and 2 (sStaff 1, eStaff 3) moves an item on staff 2 to staff 4.
            e->setTrack((e->staffIdx() + eStaff - sStaff) * kVoices + e->voice());
        }
    }
    for (Segment* s = first(); s; s = s->next()) {
        for (staff_idx_t i = sStaff; i < eStaff; ++i) {
            s->insertStaff(i);
        }
    }
}

void Measure::removeStaves(staff_idx_t sStaff, staff_idx_t eStaff)
{
    // Slots are removed from the highest index down, so the lower indices stay valid while earlier
    // slots are deleted.
    if (sStaff < eStaff) {
        for (Segment* s = first(); s; s = s->next()) {
            for (staff_idx_t i = eStaff; i > sStaff; --i) {
                s->removeStaff(i - 1);
            }
        }
    }
    for (EngravingItem* e : el()) {
        if (e->track() == orva::nidx) {
            continue;
        }
        const staff_idx_t staffIdx = e->staffIdx();
        // Only items below the removed range move up; removing staves 1 and 2 (sStaff 1, eStaff 3)
        // moves an item on staff 5 to staff 3, keeping its voice.
        if (staffIdx >= eStaff) {
            e->setTrack((staffIdx - (eStaff - sStaff)) * kVoices + e->voice());
        }
    }
}

// dst lists old staff indices in their new order, so dst[k] is the old index of the staff now at
// k; with dst {2, 0, 1} old record 2 comes first and an item on old staff 0 moves to staff 1.
void Measure::sortStaves(std::vector<staff_idx_t>& dst)
{
    std::vector<MStaff*> ms;
    ms.reserve(dst.size());
    for (staff_idx_t idx : dst) {
        ON_ASSERT_FAILED(idx < m_mstaves.size()) {
            continue;
        }
        ms.push_back(m_mstaves[idx]);
    }
    // A bad order from a file must not lose records: the ones left out keep their place at the end.
    for (MStaff* old : m_mstaves) {
        if (std::find(ms.begin(), ms.end(), old) == ms.end()) {
            ms.push_back(old);
        }
    }
    m_mstaves = std::move(ms);
    // Staff lines of the reordered records get the track of their new position.
    for (staff_idx_t k = 0; k < m_mstaves.size(); ++k) {
        if (StaffLines* l = m_mstaves[k]->lines()) {
            l->setTrack(k * kVoices);
        }
    }
    for (Segment* s = first(); s; s = s->next()) {
        s->sortStaves(dst);
    }
    for (EngravingItem* e : el()) {
        // Items with no track and system-wide items keep their track.
        if (e->track() == orva::nidx || e->isTopSystemObject()) {
            continue;
        }
        const staff_idx_t old = e->staffIdx();
        auto it = std::find(dst.begin(), dst.end(), old);
        // An item whose staff is not listed in dst is moved to staff 0.
        const staff_idx_t pos = it != dst.end() ? static_cast<staff_idx_t>(it - dst.begin()) : 0;
        e->setTrack(pos * kVoices + e->voice());
    }
    if (score()) {
        score()->undoUpdatePlayCountText(this);
    }
}

// Swaps the two tracks' items in every chord-rest segment, moves slur-like spanners along with
// them, and refreshes the staff's cached voice flag.
void Measure::exchangeVoice(track_idx_t strack, track_idx_t dtrack, staff_idx_t staffIdx)
{
    for (Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        s->swapElements(strack, dtrack);
    }

    // Slurs follow their chords into the other voice; one that comes in from an earlier
    // measure keeps its start there.
    if (Score* sc = score()) {
        const int stick = tick().ticks();
        const Fraction et = endTick();
        const int etick = et == Fraction(-1, 1) ? -2 : et.ticks() - 1;
        std::vector<Spanner*> spanners;
        for (const interval_tree::Interval& iv : sc->spannerMap().findOverlapping(stick, etick)) {
            if (iv.value) {
                spanners.push_back(iv.value);
            }
        }
        // Maps each of the two tracks onto the other and leaves every other track unchanged.
        auto swapped = [strack, dtrack](track_idx_t t) {
            return t == strack ? dtrack : (t == dtrack ? strack : t);
        };
        for (Spanner* sp : spanners) {
            LOGD("Start %d End %d Diff %d \n Measure Start %d End %d", sp->tick().ticks(), sp->tick2().ticks(),
                 sp->ticks().ticks(), stick, et.ticks());
            if (!(sp->type() == ElementType::SLUR || sp->type() == ElementType::HAMMER_ON_PULL_OFF
                  || sp->type() == ElementType::TAPPING_HALF_SLUR)) {
                continue;
            }
            // A slur that starts earlier and ends after this measure is left alone; otherwise the
            // end lying in this measure follows the swap, so a slur starting here and ending later
            // only changes its start track.
            const bool startsBefore = sp->tick() < tick();
            const bool endsInside = sp->tick() + sp->ticks() < et;
            if (startsBefore && !endsInside) {
                continue;
            }
            if (!startsBefore) {
                sp->setTrack(swapped(sp->track()));
            }
            if (endsInside) {
                sp->setTrack2(swapped(sp->track2()));
            }
        }
    }
    checkMultiVoices(staffIdx);
}

bool Measure::hasVoice(track_idx_t track) const
{
    // A track beyond the score's tracks, or no score, answers false.
    if (!score() || track >= score()->ntracks()) {
        return false;
    }
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (s->element(track)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Voices
// ---------------------------------------------------------------------------

namespace {
// Decides whether a chord or rest shows as a voice; every other item type never counts.
bool itemVisibleForVoices(const EngravingItem* e)
{
    if (e->isChord()) {
        const Chord* c = static_cast<const Chord*>(e);
        // A chord whose notes are hidden still shows as a voice through its stem or flag.
        if ((c->stem() && c->stem()->visible()) || (c->hook() && c->hook()->visible())
            || (c->beam() && c->beam()->visible())) {
            return true;
        }
        for (const Note* n : c->notes()) {
            if (n->visible()) {
                return true;
            }
        }
        return false;
    }
    if (e->isRest()) {
        const Rest* r = static_cast<const Rest*>(e);
        return r->visible() && !r->isGap();
    }
    return false;
}
}

// Looks only at the staff's voices after the first, tracks staffIdx * kVoices + 1 up to the
// staff's last track, and answers true when one of them holds a chord-rest sounding inside [stick,
// stick + len) that is visible, or any one when considerInvisible is set.
bool Measure::hasVoices(staff_idx_t staffIdx, const Fraction& stick, const Fraction& len, bool considerInvisible) const
{
    // Tablature counts the stretched length: its voices may run past the nominal end.
    Fraction l = len;
    const Staff* st = score() ? score()->staff(staffIdx) : nullptr;
    if (st && st->isTabStaff(stick)) {
        l = stretchedLen(st);
    }
    const Fraction etick = stick + l;
    const track_idx_t strack = staffIdx * kVoices + 1;
    const track_idx_t etrack = staffIdx * kVoices + kVoices;
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        // Segments are in tick order, so the first one at or after the end closes the search.
        if (s->tick() >= etick) {
            break;
        }
        for (track_idx_t track = strack; track < etrack; ++track) {
            const EngravingItem* e = s->element(track);
            if (!e || !e->isChordRest()) {
                continue;
            }
            const ChordRest* cr = static_cast<const ChordRest*>(e);
            // A chord-rest that has ended by stick is ignored: one starting at 0 lasting 1/2 does
            // not count for stick = 1/2.
            if (s->tick() + cr->actualTicks() <= stick) {
                continue;
            }
            if (considerInvisible || itemVisibleForVoices(cr)) {
                return true;
            }
        }
    }
    return false;
}

void Measure::checkMultiVoices(staff_idx_t staffIdx)
{
    // Caches the answer for the whole measure in the staff's record, where hasVoices(staffIdx)
    // reads it back.
    setHasVoices(staffIdx, hasVoices(staffIdx, tick(), ticks()));
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

bool Measure::isEmpty(staff_idx_t staffIdx) const
{
    // A multi-measure rest measure is always empty, and so is a measure without a score.
    if (isMMRest()) {
        return true;
    }
    if (!score()) {
        return true;
    }
    const size_t ntracks = score()->ntracks();
    track_idx_t strack = 0;
    track_idx_t etrack = ntracks;
    // orva::nidx asks about every staff; for one staff, a measure-repeat count marks it as not
    // empty even when it holds only rests.
    if (staffIdx != orva::nidx) {
        strack = staffIdx * kVoices;
        etrack = strack + kVoices;
        if (measureRepeatCount(staffIdx) > 0) {
            return false;
        }
    }
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = strack; track < etrack; ++track) {
            const EngravingItem* e = s->element(track);
            if (e && !e->isRest()) {
                return false;
            }
            // A cross-staff chord of a neighbouring staff of the part drawn here.
            const Staff* st = score()->staff(track / kVoices);
            // Only in a part of several staves: the same voice on the staff above and below is
            // checked for a chord drawn onto this staff.
            if (staffIdx != orva::nidx && st && st->part() && st->part()->nstaves() > 1) {
                if (strack > 0) {
                    const EngravingItem* above = s->element(track - kVoices);
                    if (above && !above->isRest() && above->vStaffIdx() == staffIdx) {
                        return false;
                    }
                }
                if (etrack < ntracks) {
                    const EngravingItem* below = s->element(track + kVoices);
                    if (below && !below->isRest() && below->vStaffIdx() == staffIdx) {
                        return false;
                    }
                }
            }
        }
        // With all staves asked, any annotation makes the measure non-empty; for one staff only a
        // visible, non-system annotation on its tracks does, fermatas excepted.
        for (const EngravingItem* a : s->annotations()) {
            if (staffIdx == orva::nidx) {
                return false;
            }
            if (a->track() >= strack && a->track() < etrack && a->visible() && !a->systemFlag()
                && a->type() != ElementType::FERMATA) {
                return false;
            }
        }
    }
    return true;
}

// A staff is hidden here when its system hides it, when it is a cutaway staff that is empty in
// this measure, or when the staff or this measure's record hides it; a bad index logs and answers
// false.
bool Measure::visible(staff_idx_t staffIdx) const
{
    if (!score() || staffIdx >= score()->nstaves()) {
        LOGD("Measure::visible: bad staffIdx: %zu", staffIdx);
        return false;
    }
    if (const System* sys = system()) {
        if (sys->staves().empty() || !sys->staffVisible(staffIdx)) {
            return false;
        }
    }
    const Staff* st = score()->staff(staffIdx);
    if (st->cutaway() && isEmpty(staffIdx)) {
        return false;
    }
    const MStaff* ms = mstaff(staffIdx);
    return st->show() && ms && ms->visible();
}

bool Measure::stemless(staff_idx_t staffIdx) const
{
    if (!score() || staffIdx >= score()->nstaves()) {
        return false;
    }
    const Staff* st = score()->staff(staffIdx);
    if (!st) {
        return false;
    }
    // The staff type in force here (a slash-notation type, say) as well as the measure's own switch.
    if (st->stemless(tick())) {
        return true;
    }
    const MStaff* ms = mstaff(staffIdx);
    return ms && ms->stemless();
}

// True when the staff is hidden here, as an empty cutaway staff or through its record, yet a clef
// stands just before the end bar line and either the next measure shares the system or the clef
// shows a courtesy; scanElements then still visits the staff's items.
bool Measure::isCutawayClef(staff_idx_t staffIdx) const
{
    if (!score() || staffIdx >= score()->nstaves()) {
        return false;
    }
    const Staff* st = score()->staff(staffIdx);
    const MStaff* ms = mstaff(staffIdx);
    if (!st || !ms) {
        return false;
    }
    if (!((st->cutaway() && isEmpty(staffIdx)) || !ms->visible())) {
        return false;
    }
    const Segment* s = last(SegmentType::EndBarLine);
    if (!s) {
        return false;
    }
    s = s->prev();
    // Breath and time-tick segments between the clef and the end bar line are stepped over.
    while (s && s->isType(SegmentType::Breath | SegmentType::TimeTick)) {
        s = s->prev();
    }
    if (!s) {
        return false;
    }
    const track_idx_t strack = staffIdx * kVoices;
    for (track_idx_t track = strack; track < strack + kVoices; ++track) {
        const EngravingItem* e = s->element(track);
        if (!e || !e->isClef()) {
            continue;
        }
        const Measure* nm = nextMeasure();
        if ((nm && nm->system() == system()) || static_cast<const Clef*>(e)->showCourtesy()) {
            return true;
        }
    }
    return false;
}

// A track with nothing on it counts as only rests.
bool Measure::isOnlyRests(track_idx_t track) const
{
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(track);
        if (e && !e->isRest()) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Measure repeats
// ---------------------------------------------------------------------------

bool Measure::containsMeasureRepeat(staff_idx_t firstStaff, staff_idx_t lastStaff) const
{
    // The range is inclusive at both ends; staves past the record list are ignored.
    for (staff_idx_t i = firstStaff; i <= lastStaff && i < m_mstaves.size(); ++i) {
        if (m_mstaves[i]->measureRepeatCount() > 0) {
            return true;
        }
    }
    return false;
}

Measure* Measure::firstOfMeasureRepeatGroup(staff_idx_t staffIdx) const
{
    // The count is the measure's position inside its repeat group, 1 for the first, so walking
    // back count - 1 measures reaches the first; a count of 3 steps back twice. Running off the
    // score's start gives null.
    int count = measureRepeatCount(staffIdx);
    if (count <= 0) {
        return nullptr;
    }
    Measure* m = const_cast<Measure*>(this);
    while (m && count > 1) {
        m = m->prevMeasure();
        --count;
    }
    return m;
}

// Searches the group from its first measure forward for the measure-repeat item; the walk
// continues only while the next measure's count is exactly one higher, so it stops at the group's
// end.
MeasureRepeat* Measure::measureRepeatElement(staff_idx_t staffIdx) const
{
    if (staffIdx >= m_mstaves.size() || measureRepeatCount(staffIdx) <= 0) {
        return nullptr;
    }
    const Measure* m = firstOfMeasureRepeatGroup(staffIdx);
    while (m) {
        for (track_idx_t track = staffIdx * kVoices; track < (staffIdx + 1) * kVoices; ++track) {
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                EngravingItem* e = s->element(track);
                if (e && e->isMeasureRepeat()) {
                    return static_cast<MeasureRepeat*>(e);
                }
            }
        }
        const Measure* next = m->nextMeasure();
        if (!next || next->measureRepeatCount(staffIdx) != m->measureRepeatCount(staffIdx) + 1) {
            return nullptr;
        }
        m = next;
    }
    return nullptr;
}

int Measure::measureRepeatNumMeasures(staff_idx_t staffIdx) const
{
    const MeasureRepeat* mr = measureRepeatElement(staffIdx);
    return mr ? mr->numMeasures() : 0;
}

bool Measure::isOneMeasureRepeat(staff_idx_t staffIdx) const
{
    const MeasureRepeat* mr = measureRepeatElement(staffIdx);
    return mr && mr->numMeasures() == 1;
}

bool Measure::nextIsOneMeasureRepeat(staff_idx_t staffIdx) const
{
    const Measure* m = nextMeasure();
    return m && m->isOneMeasureRepeat(staffIdx);
}

bool Measure::prevIsOneMeasureRepeat(staff_idx_t staffIdx) const
{
    const Measure* m = prevMeasure();
    return m && m->isOneMeasureRepeat(staffIdx);
}

// ---------------------------------------------------------------------------
// Bar lines
// ---------------------------------------------------------------------------

namespace {
// Returns the first bar line in the segment's element list, either on the given staff or, with
// anyStaff, on any staff.
BarLine* barLineIn(const Segment* s, staff_idx_t staffIdx, bool anyStaff)
{
    if (!s) {
        return nullptr;
    }
    for (EngravingItem* e : s->elist()) {
        if (e && e->isBarLine() && (anyStaff || e->staffIdx() == staffIdx)) {
            return static_cast<BarLine*>(e);
        }
    }
    return nullptr;
}
}

BarLine* Measure::endBarLine() const
{
    // The first end bar line in track order, whatever its staff.
    return endBarLine(0, true);
}

BarLine* Measure::endBarLine(staff_idx_t staffIdx, bool anyStaff) const
{
    return barLineIn(last(SegmentType::EndBarLine), staffIdx, anyStaff);
}

BarLineType Measure::endBarLineType() const
{
    const BarLine* bl = endBarLine();
    // With no end bar line the type reads as normal.
    return bl ? bl->barLineType() : BarLineType::NORMAL;
}

bool Measure::endBarLineVisible() const
{
    const BarLine* bl = endBarLine();
    // A missing end bar line counts as visible.
    return !bl || bl->visible();
}

BarLine* Measure::startBarLine() const
{
    return startBarLine(0, true);
}

BarLine* Measure::startBarLine(staff_idx_t staffIdx, bool anyStaff) const
{
    // Taken from the measure's first begin or start-repeat bar-line segment.
    return barLineIn(first(SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine), staffIdx, anyStaff);
}

// ---------------------------------------------------------------------------
// Ticks
// ---------------------------------------------------------------------------

void Measure::computeTicks()
{
    // Each active segment lasts until the next active one, the last until the measure's end:
    // active segments at 0, 1/4 and 3/4 in a 4/4 measure get 1/4, 1/2 and 1/4.
    Segment* s = m_segments.firstActive();
    while (s) {
        Segment* ns = s->nextActive();
        s->setTicks((ns ? ns->rtick() : ticks()) - s->rtick());
        s = ns;
    }
    // Time-tick segments are measured again, up to the next segment at a later tick of any kind,
    // active or not, overriding the first pass.
    for (Segment* ts = first(SegmentType::TimeTick); ts; ts = ts->next(SegmentType::TimeTick)) {
        const Segment* ns = ts->next();
        while (ns && ns->rtick() == ts->rtick()) {
            ns = ns->next();
        }
        ts->setTicks((ns ? ns->rtick() : ticks()) - ts->rtick());
    }
}

Fraction Measure::maxTicks() const
{
    // A multi-measure rest measure answers its nominal signature; any other measure the longest
    // enabled chord-rest segment.
    if (m_mmRestCount > 0) {
        return m_timesig;
    }
    Fraction max(0, 1);
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (s->enabled() && s->ticks() > max) {
            max = s->ticks();
        }
    }
    return max;
}

void Measure::checkEndOfMeasureChange()
{
    bool change = false;
    // The first segment is skipped; only later enabled segments can raise the end-of-measure
    // change flag, and the flag is cleared when none does.
    for (const Segment* s = first() ? first()->next() : nullptr; s; s = s->next()) {
        if (s->enabled() && s->endOfMeasureChange()) {
            change = true;
            break;
        }
    }
    setFlag(ElementFlag::END_OF_MEASURE_CHANGE, change);
}

ChordRest* Measure::firstChordRest(track_idx_t track) const
{
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (ChordRest* cr = s->cr(track)) {
            return cr;
        }
    }
    return nullptr;
}

void Measure::triggerLayout(staff_idx_t staffIdx) const
{
    // Unlike the overload without an index, this one asks for layout even when the measure has no
    // neighbours, and only for the one staff.
    if (score()) {
        score()->setLayout(top()->tick(), endTick(), staffIdx, staffIdx, this);
    }
}

orva::String Measure::accessibleInfo() const
{
    // Numbers are shown counting from one, so no() of 0 reads as 1.
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), orva::String::number(no() + 1));
}

// ---------------------------------------------------------------------------
// Positions
// ---------------------------------------------------------------------------

namespace {
double finiteX(double x)
{
    return std::isfinite(x) ? x : 0.0;
}
}

// Maps a tick to an x by interpolating between the chord-rest segments around it; with segments at
// 0 (x 10) and 1/2 (x 50), tick 1/4 gives 30 plus the measure's x.
double Measure::tick2pos(const Fraction& tck) const
{
    const Fraction t = tck - tick();
    const double mx = finiteX(ldata()->pos().x() + offset().x());
    const double w = width();
    // A multi-measure rest spreads its whole span, the measure length times the count, evenly from
    // the first chord-rest to the right edge; a zero span puts every tick at the first chord-rest.
    if (m_mmRestCount > 0) {
        const Segment* s = first(SegmentType::ChordRest);
        const double x1 = s ? s->x() : 0.0;
        const int den = ticks().ticks() * m_mmRestCount;
        return den ? x1 + (w - x1) * t.ticks() / den : x1;
    }
    Fraction prevTick(0, 1);
    double prevX = 0.0;
    // The defaults bracket the measure, x 0 at its start and the width at its end, so a tick past
    // the last chord-rest interpolates toward the right edge.
    Fraction nextTick = ticks();
    double nextX = w;
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (s->rtick() == t) {
            return s->x() + mx;
        }
        if (s->rtick() > t) {
            nextTick = s->rtick();
            nextX = s->x();
            break;
        }
        prevTick = s->rtick();
        prevX = s->x();
    }
    // A zero span between the bracketing ticks gives the earlier x.
    const int span = (nextTick - prevTick).ticks();
    const double x = span ? prevX + (nextX - prevX) * (t - prevTick).ticks() / span : prevX;
    return x + mx;
}

// Picks the segment whose area holds p. Boundaries sit midway between neighbours, but move toward
// the other segment when one of them is at tick: a third of the way when the next is at tick, two
// thirds when the current is, so the segment already at tick covers more room. With x 0 and 30 and
// the next at tick, the boundary is 10.
Fraction Measure::snap(const Fraction& tick, const orva::PointF& p) const
{
    const Segment* s = first();
    if (!s) {
        return this->tick();
    }
    for (; s->next(); s = s->next()) {
        const double a = s->x();
        const double b = s->next()->x();
        double boundary = a + (b - a) * 0.5;
        if (s->next()->tick() == tick) {
            boundary = a + (b - a) / 3.0;
        } else if (s->tick() == tick) {
            boundary = a + 2.0 * (b - a) / 3.0;
        }
        if (p.x() < boundary) {
            break;
        }
    }
    return s->tick();
}

// Like snap, but it only steps on to segments that hold something on track, with midway
// boundaries; a negative track never matches, so the first segment's tick comes back. The tick
// argument is not used.
Fraction Measure::snapNote(const Fraction&, const orva::PointF& p, int track) const
{
    const Segment* s = first();
    if (!s) {
        return tick();
    }
    for (;;) {
        const Segment* n = s->next();
        while (n && !(track >= 0 && n->element(static_cast<track_idx_t>(track)))) {
            n = n->next();
        }
        if (!n || p.x() < s->x() + (n->x() - s->x()) * 0.5) {
            return s->tick();
        }
        s = n;
    }
}

// Returns the segment of type st whose area holds x, counting only segments with items on the
// given tracks and not a time-tick segment at the measure's end. Boundaries lie at spacingFactor
// of the way between usable neighbours, except that preferredSegment keeps the whole gap on either
// side of it.
Segment* Measure::searchSegment(double x, SegmentType st, track_idx_t strack, track_idx_t etrack,
                                const Segment* preferredSegment, double spacingFactor) const
{
    auto usable = [&](const Segment* s) {
        if (!s->hasElements(strack, etrack ? etrack - 1 : 0)) {
            return false;
        }
        return !(s->isTimeTickType() && s->rtick() == ticks());
    };
    for (Segment* s = first(st); s; s = s->next(st)) {
        if (!usable(s)) {
            continue;
        }
        const Segment* n = s->next(st);
        while (n && !usable(n)) {
            n = n->next(st);
        }
        // The last usable segment takes everything to its right.
        if (!n) {
            return s;
        }
        if (s == preferredSegment) {
            if (x < n->x()) {
                return s;
            }
        } else if (n == preferredSegment) {
            if (x <= s->x()) {
                return s;
            }
        } else if (x < s->x() + (n->x() - s->x()) * spacingFactor) {
            return s;
        }
    }
    return nullptr;
}

// The horizontal extent comes from the measure's box and page position, the vertical from the
// system's staff; without that staff the rect starts at the system's top with height 0.
orva::RectF Measure::staffPageBoundingRect(staff_idx_t staffIdx) const
{
    const System* s = system();
    ON_ASSERT_FAILED(s) {
        return orva::RectF();
    }
    const SysStaff* ss = s->staff(staffIdx);
    const orva::RectF& box = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    const double sy = s->pagePos().y() + (ss ? ss->bbox().y() : 0.0);
    return orva::RectF(pagePos().x() + box.x(), sy, box.width(), ss ? ss->bbox().height() : 0.0);
}

// ---------------------------------------------------------------------------
// Measure numbers
// ---------------------------------------------------------------------------

bool Measure::showMeasureNumber() const
{
    switch (m_noMode) {
    case MeasureNumberMode::SHOW: return true;
    case MeasureNumberMode::HIDE: return false;
    case MeasureNumberMode::AUTO: break;
    }
    return showMeasureNumberInAutoMode();
}

// Both the measure's mode and the staff's own setting must allow the number, and not all staves
// may be hidden.
bool Measure::showMeasureNumberOnStaff(staff_idx_t staffIdx) const
{
    ON_ASSERT_FAILED(score() && staffIdx < score()->nstaves()) {
        return false;
    }
    if (m_noMode == MeasureNumberMode::HIDE) {
        return false;
    }
    if (m_noMode == MeasureNumberMode::AUTO && !showMeasureNumberInAutoMode()) {
        return false;
    }
    return score()->staff(staffIdx)->shouldShowMeasureNumbers() && !score()->allStavesInvisible();
}

bool Measure::showMeasureNumberInAutoMode() const
{
    if (!score()) {
        return false;
    }
    const MStyle& st = score()->style();
    if (!st.value(Sid::showMeasureNumber).value<bool>() || irregular()) {
        return false;
    }
    const int interval = st.value(Sid::measureNumberInterval).toInt();
    const bool showOne = st.value(Sid::showMeasureNumberOne).value<bool>();
    const Measure* prev = prevMeasure();
    // The first measure of a section shows its number only when the style shows number one.
    if (isFirstInSection()) {
        return showOne;
    }
    // After an irregular first measure of a section, the following measure is treated like a first
    // one, unless every measure is numbered.
    if (prev && prev->irregular() && prev->isFirstInSection() && interval != 1) {
        return showOne;
    }
    // In per-system mode a number shows on the system's first measure, or on the second when the
    // first is irregular.
    if (st.value(Sid::measureNumberSystem).value<bool>()) {
        const bool firstInSystem = system() && system()->firstMeasure() == this;
        const bool prevFirst = prev && prev->irregular() && prev->system() && prev->system()->firstMeasure() == prev;
        return firstInSystem || prevFirst;
    }
    if (interval == 1) {
        return true;
    }
    // An interval of 0 has no multiples: the number itself is compared, so at most the
    // first measure shows its number.
    const int n = no() + 1;
    // With interval 5 and number one shown, measures 1, 6 and 11 match n % 5 == 1; without it,
    // measures 5, 10 and 15 match 0.
    return (interval == 0 ? n : n % interval) == (showOne ? 1 : 0);
}

bool Measure::isFirstInSection() const
{
    // Walks back over frames: a section break on any of them, or on the nearest earlier measure,
    // makes this the first; reaching the score's start does too.
    for (const MeasureBase* mb = prev(); mb; mb = mb->prev()) {
        if (mb->sectionBreak()) {
            return true;
        }
        if (mb->isMeasure()) {
            return false;
        }
    }
    return true;
}

bool Measure::isFirstInSystem() const
{
    const System* s = system();
    // Without a system the assertion trips and the answer is false; isLastInSystem below behaves
    // the same.
    ON_ASSERT_FAILED(s) {
        return false;
    }
    return s->firstMeasure() == this;
}

bool Measure::isLastInSystem() const
{
    const System* s = system();
    ON_ASSERT_FAILED(s) {
        return false;
    }
    return s->lastMeasure() == this;
}

bool Measure::isOnlyDeletedRests(track_idx_t track) const
{
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(track);
        // Only rests that are gaps are allowed; an empty track also passes.
        if (e && !(e->isRest() && static_cast<const Rest*>(e)->isGap())) {
            return false;
        }
    }
    return true;
}

// Irregular measures never count as empty. Otherwise, over the shown staves, any non-rest makes
// the measure non-empty, and rests may stand in at most one chord-rest segment: a single
// whole-measure rest is empty, two half rests in a row are not.
bool Measure::empty() const
{
    if (irregular()) {
        return false;
    }
    if (!score() || score()->nstaves() == 0) {
        return true;
    }
    int counted = 0;
    const size_t nstaves = score()->nstaves();
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        bool restFound = false;
        for (staff_idx_t staffIdx = 0; staffIdx < nstaves; ++staffIdx) {
            if (!score()->staff(staffIdx)->show()) {
                continue;
            }
            for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (!e) {
                    continue;
                }
                if (!e->isRest()) {
                    return false;
                }
                restFound = true;
            }
        }
        if (restFound) {
            ++counted;
        }
    }
    return counted <= 1;
}

bool Measure::isFinalMeasureOfSection() const
{
    // Checks this measure and the frames after it up to the next measure, so a section break on a
    // trailing frame also counts.
    const MeasureBase* mb = this;
    do {
        if (mb->sectionBreak()) {
            return true;
        }
        mb = mb->next();
    } while (mb && !mb->isMeasure());
    return false;
}

LayoutBreak* Measure::sectionBreakElement(bool includeNextFrames) const
{
    if (!includeNextFrames) {
        return MeasureBase::sectionBreakElement();
    }
    // With includeNextFrames, the first section break found on this measure or a following frame
    // is returned.
    const MeasureBase* mb = this;
    do {
        if (LayoutBreak* lb = mb->sectionBreakElement()) {
            return lb;
        }
        mb = mb->next();
    } while (mb && !mb->isMeasure());
    return nullptr;
}

bool Measure::isAnacrusis() const
{
    const MeasureBase* pm = prev();
    // Only an irregular measure, one with no measure before it, or one after a line, page or
    // section break can be an anacrusis; it then is one when shorter than its signature, such as
    // 1/4 in 4/4.
    if (!irregular() && pm && pm->isMeasure() && !pm->lineBreak() && !pm->pageBreak() && !pm->sectionBreak()) {
        return false;
    }
    return ticks() < m_timesig;
}

Fraction Measure::anacrusisOffset() const
{
    // A 1/4 measure under a 3/4 signature gives an offset of 2/4.
    return isAnacrusis() ? m_timesig - ticks() : Fraction(0, 1);
}

bool Measure::isMeasureRepeatGroupWithNextM(staff_idx_t staffIdx) const
{
    // True when the next measure continues the same repeat group on the staff, its count being one
    // higher.
    const int c = measureRepeatCount(staffIdx);
    if (c <= 0) {
        return false;
    }
    const Measure* nm = nextMeasure();
    return nm && nm->measureRepeatCount(staffIdx) == c + 1;
}

// ---------------------------------------------------------------------------
// Keyboard navigation
// ---------------------------------------------------------------------------

namespace {
// Navigation starts from the given item, else from the current selection.
EngravingItem* navigationStart(const Score* score, EngravingItem* fromItem)
{
    // A given item wins; otherwise the selection's single element, else the first of its elements,
    // else null.
    if (fromItem || !score) {
        return fromItem;
    }
    const Selection& sel = score->selection();
    if (EngravingItem* e = sel.element()) {
        return e;
    }
    return sel.elements().empty() ? nullptr : sel.elements().front();
}

Segment* enclosingSegment(EngravingItem* e)
{
    // Climbs the parent chain, so an item nested below a segment still finds that segment.
    for (EngravingObject* p = e; p; p = p->parent()) {
        if (p->isSegment()) {
            return static_cast<Segment*>(p);
        }
    }
    return nullptr;
}
}

// First the next item in the measure's own element list; then the staff's first item in the
// segment after the start item's segment, or in the first segment; failing both, the score's last
// element.
EngravingItem* Measure::nextElementStaff(size_t staffIdx, EngravingItem* fromItem)
{
    EngravingItem* e = navigationStart(score(), fromItem);
    const ElementList& list = el();
    auto it = e ? std::find(list.begin(), list.end(), e) : list.end();
    if (it != list.end() && std::next(it) != list.end()) {
        return *std::next(it);
    }
    Segment* seg = e ? enclosingSegment(e) : nullptr;
    Segment* from = seg ? seg->next() : first();
    EngravingItem* next = from ? from->firstElementOfSegment(staffIdx) : nullptr;
    if (next) {
        return next;
    }
    return score() ? score()->lastElement() : nullptr;
}

// First the previous item in the element list; then the last navigable item for the staff in the
// previous measure, or in the rest covering it; with no such measure or segment, the score's first
// element.
EngravingItem* Measure::prevElementStaff(size_t staffIdx, EngravingItem* fromItem)
{
    EngravingItem* e = navigationStart(score(), fromItem);
    const ElementList& list = el();
    auto it = e ? std::find(list.begin(), list.end(), e) : list.end();
    if (it != list.end() && it != list.begin()) {
        return *std::prev(it);
    }
    Measure* pm = prevMeasure();
    if (pm) {
        pm = pm->coveringMMRestOrThis();
    }
    if (!pm || !pm->last()) {
        return score() ? score()->firstElement() : nullptr;
    }
    return pm->last()->lastElementForNavigation(staffIdx);
}

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

PropertyValue Measure::getProperty(Pid id) const
{
    switch (id) {
    case Pid::TIMESIG_NOMINAL: return m_timesig;
    case Pid::TIMESIG_ACTUAL: return ticks();
    case Pid::MEASURE_NUMBER_MODE: return static_cast<int>(m_noMode);
    case Pid::BREAK_MULTI_MEASURE_REST: return m_breakMultiMeasureRest;
    case Pid::REPEAT_COUNT: return m_repeatCount;
    // Read through userStretch, so float mode reports 1.0.
    case Pid::STRETCH: return userStretch();
    default: return MeasureBase::getProperty(id);
    }
}

bool Measure::setProperty(Pid id, const PropertyValue& v)
{
    // A value of another type for a fraction property becomes 0/1 rather than failing.
    auto fraction = [](const PropertyValue& val) {
        return val.type() == P_TYPE::FRACTION ? val.value<Fraction>() : Fraction(0, 1);
    };
    switch (id) {
    case Pid::TIMESIG_NOMINAL:
        m_timesig = fraction(v);
        break;
    case Pid::TIMESIG_ACTUAL:
        setTicks(fraction(v));
        break;
    case Pid::MEASURE_NUMBER_MODE:
        m_noMode = static_cast<MeasureNumberMode>(v.toInt());
        break;
    case Pid::BREAK_MULTI_MEASURE_REST:
        m_breakMultiMeasureRest = v.value<bool>();
        break;
    case Pid::REPEAT_COUNT: {
        const int n = v.toInt();
        const bool changed = n != m_repeatCount;
        m_repeatCount = n;
        // Play-count text is refreshed only when the count really changes.
        if (changed && score()) {
            score()->undoUpdatePlayCountText(this);
        }
        break;
    }
    case Pid::STRETCH:
        m_userStretch = v.value<double>();
        break;
    default:
        return MeasureBase::setProperty(id, v);
    }
    // Every property handled here asks for layout; those passed to the base return before this
    // line.
    triggerLayout();
    return true;
}

PropertyValue Measure::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::TIMESIG_NOMINAL:
    case Pid::TIMESIG_ACTUAL:
        // The signature properties have no default and answer an empty value.
        return PropertyValue();
    case Pid::MEASURE_NUMBER_MODE: return static_cast<int>(MeasureNumberMode::AUTO);
    case Pid::BREAK_MULTI_MEASURE_REST: return false;
    case Pid::REPEAT_COUNT: return 2;
    case Pid::STRETCH: return 1.0;
    case Pid::NO_OFFSET: return 0;
    case Pid::IRREGULAR: return false;
    default: return MeasureBase::propertyDefault(id);
    }
}

void Measure::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    // A change that sets the same value with the same flags is dropped at once.
    if (getProperty(id) == v && propertyFlags(id) == ps) {
        return;
    }
    // A repeat start or end set on a measure inside a rest's range is also set on the covering
    // rest measure; the change for this measure follows either way.
    if (id == Pid::REPEAT_END || id == Pid::REPEAT_START) {
        Measure* mmr = coveringMMRestOrThis();
        if (mmr && mmr != this) {
            mmr->undoChangeProperty(id, v, ps);
        }
    }
    EngravingObject::undoChangeProperty(id, v, ps);
}

// Gets or makes the end bar-line segment through undo, reuses the bar line on the track or creates
// one that spans when the part has several staves, then sets type and visibility directly; an
// invalid color leaves the color as it was.
void Measure::setEndBarLineType(BarLineType val, track_idx_t track, bool visible, orva::Color color)
{
    Segment* seg = undoGetSegmentR(SegmentType::EndBarLine, ticks());
    if (!seg) {
        return;
    }
    EngravingItem* e = seg->element(track);
    BarLine* bl = e && e->type() == ElementType::BAR_LINE ? static_cast<BarLine*>(e) : nullptr;
    if (!bl) {
        bl = Factory::createBarLine(seg);
        bl->setParent(seg);
        bl->setTrack(track);
        const Staff* st = score() ? score()->staff(track / kVoices) : nullptr;
        bl->setSpanStaff(st && st->part() && st->part()->nstaves() > 1);
        // Through the score, so that the change asks for layout.
        if (score()) {
            score()->addElement(bl);
        } else {
            seg->add(bl);
        }
    }
    bl->setGenerated(false);
    bl->setBarLineType(val);
    bl->setVisible(visible);
    if (color.isValid()) {
        bl->setColor(color);
    }
}

// Lays segments end to end from the first counted segment's current x: every non-time-tick segment
// is put at the running x, which grows by its width only when it counts, and the final x becomes
// the measure's width. Starting at 2 with widths 3 and 4 puts segments at 2 and 5 and gives a
// width of 9.
void Measure::respaceSegments()
{
    auto counts = [](const Segment* s) {
        return s->enabled() && s->visible() && !s->allElementsInvisible();
    };
    double x = 0.0;
    for (Segment* s = first(); s; s = s->next()) {
        if (counts(s)) {
            x = s->ldata()->pos().x();
            break;
        }
    }
    for (Segment* s = first(); s; s = s->next()) {
        if (s->segmentType() == SegmentType::TimeTick) {
            continue;
        }
        s->mutldata()->setPosX(x);
        if (counts(s)) {
            x += s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        }
    }
    orva::RectF box = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    box.setWidth(std::isfinite(x) ? x : 0.0);
    mutldata()->setBbox(box);
}

void Measure::styleChanged()
{
    // A measure ending in an end repeat refreshes its play-count text when the style changes.
    if (endBarLineType() == BarLineType::END_REPEAT && score()) {
        score()->undoUpdatePlayCountText(this);
    }
    MeasureBase::styleChanged();
}

Fraction Measure::stretchedLen(const Staff* staff) const
{
    // The staff's local time stretch scales the length: a 4/4 measure with stretch 1/2 gives 2/4.
    return staff ? ticks() * staff->timeStretch(tick()) : ticks();
}

namespace {
double measureFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

// The x where open-ended lines stop: the last enabled bar-line segment's x in system coordinates,
// less the style's gap to the bar line; without one, the system's width less that gap.
double Measure::endingXForOpenEndedLines() const
{
    const double d = score() ? score()->style().valueMM(Sid::lineEndToBarlineDistance) : 0.0;
    for (const Segment* s = last(); s; s = s->prev()) {
        if (s->enabled() && s->isType(SegmentType::BarLineType)) {
            return measureFinite(s->x()) + measureFinite(x()) - d;
        }
    }
    const System* sys = system();
    return (sys ? measureFinite(sys->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width()) : 0.0) - d;
}

// Where a line starting at this measure begins: with leading false, at the first chord-rest
// segment; with leading true, no later than that, and pulled left to just after what stands in
// front of it. Without a chord-rest segment the style's header distance is returned.
double Measure::firstNoteRestSegmentX(bool leading) const
{
    if (!score()) {
        return 0.0;
    }
    const MStyle& st = score()->style();
    const double def = st.valueMM(Sid::headerToLineStartDistance);
    const Segment* firstCR = first(SegmentType::ChordRest);
    if (!firstCR) {
        return def;
    }
    const double x0 = measureFinite(x()) + measureFinite(firstCR->x());
    if (!leading) {
        return x0;
    }

    // Invisible segments and time signatures drawn above the staves are stepped over.
    const Segment* p = firstCR->prevActive();
    while (p && (p->allElementsInvisible() || p->hasTimeSigAboveStaves())) {
        p = p->prevActive();
    }
    if (p) {
        // The right edge of what stands in front on the shown staves.
        double w = 0.0;
        const System* sys = system();
        for (staff_idx_t i = 0; i < score()->nstaves(); ++i) {
            const SysStaff* ss = sys ? sys->staff(i) : nullptr;
            if (!ss || !ss->show()) {
                continue;
            }
            const EngravingItem* e = p->element(i * kVoices);
            if (!e || !e->visible() || !e->autoplace() || e->ldata()->isSkipDraw()) {
                continue;
            }
            w = std::max(w, measureFinite(e->x() + e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right()));
        }
        // After a start-repeat bar line the bar-line gap applies, after anything else the header
        // gap.
        const double gap = p->segmentType() == SegmentType::StartRepeatBarLine
                           ? st.valueMM(Sid::lineEndToBarlineDistance) : def;
        return std::min(x0, gap + w + measureFinite(x()) + measureFinite(p->x()));
    }
    // With nothing in front inside the measure, the first measure of a system, and the first after
    // a section break, keep the chord-rest x; otherwise the line may begin just after the previous
    // measure's end bar line.
    if (isFirstInSystem()) {
        return x0;
    }
    const Measure* prevM = nullptr;
    for (const MeasureBase* mb = prev(); mb; mb = mb->prev()) {
        if (mb->sectionBreak()) {
            return x0;
        }
        if (mb->isMeasure()) {
            prevM = static_cast<const Measure*>(mb);
            break;
        }
    }
    const Segment* eb = prevM ? prevM->last(SegmentType::EndBarLine) : nullptr;
    if (!eb) {
        return x0;
    }
    // The first bar line found in track order stands for every staff.
    const EngravingItem* bl = nullptr;
    for (const EngravingItem* e : eb->elist()) {
        if (e) {
            bl = e;
            break;
        }
    }
    // A bar line without a parent has no position to measure from.
    if (!bl || !bl->explicitParent()) {
        return x0;
    }
    const double r = (!bl->visible() || !bl->autoplace() || bl->ldata()->isSkipDraw())
                     ? 0.0 : std::max(0.0, measureFinite(bl->x() + bl->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right()));
    return std::min(x0, st.valueMM(Sid::barlineToLineStartDistance) + r + measureFinite(prevM->x()) + measureFinite(eb->x()));
}

// Layout: two-chord tremolos are linked to the next chord on their track.
void Measure::connectTremolo()
{
    // For each chord with a two-chord tremolo not yet paired, looks for the next chord on the same
    // track, stepping over other items with a log line; the tremolo joins the two chords, or, when
    // no chord follows in the measure, is taken off the chord and removed from the score.
    const track_idx_t ntracks = score() ? score()->ntracks() : 0;
    for (Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t track = 0; track < ntracks; ++track) {
            EngravingItem* e = s->element(track);
            if (!e || !e->isChord()) {
                continue;
            }
            Chord* chord = static_cast<Chord*>(e);
            TremoloTwoChord* tremolo = chord->tremoloTwoChord();
            if (!tremolo) {
                continue;
            }
            // The chord takes the tremolo's duration type before any pairing.
            chord->setDurationType(tremolo->durationType());
            if (!tremolo->chord1()) {
                tremolo->setChord1(chord);
            } else if (tremolo->chord1() != chord || tremolo->chord2()) {
                continue;
            }
            Chord* second = nullptr;
            for (Segment* ls = s->next(SegmentType::ChordRest); ls && !second; ls = ls->next(SegmentType::ChordRest)) {
                EngravingItem* el = ls->element(track);
                if (!el) {
                    continue;
                }
                if (!el->isChord()) {
                    LOGD("cannot connect tremolo");
                    continue;
                }
                second = static_cast<Chord*>(el);
            }
            if (second) {
                tremolo->setChord1(chord);
                tremolo->setChord2(second);
                second->setTremoloTwoChord(tremolo);
            } else {
                chord->setTremoloTwoChord(nullptr);
                if (score()) {
                    score()->removeElement(tremolo);
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Length changes, state queries and copies
// ---------------------------------------------------------------------------

#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/editmeasures.h"
#include "engraving/editing/editvoice.h"
#include "engraving/editing/measurecommands.h"

#include "durationtype.h"
#include "elementmap.h"
#include "rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "key.h"
#include "masterscore.h"
#include "pitchspelling.h"
#include "sig.h"
#include "tie.h"
#include "tupletmap.h"

namespace tes::engraving {
namespace {
// The item and its linked copies leave their scores through the undo stack, which owns them
// until the command is dropped.
void measureUndoRemove(EngravingItem* e)
{
    // An item with no links is treated as its own only copy.
    std::vector<EngravingObject*> items = e->linkList();
    if (items.empty()) {
        items.push_back(e);
    }
    for (EngravingObject* o : items) {
        if (!o->isEngravingItem() || !o->score()) {
            continue;
        }
        EngravingItem* item = static_cast<EngravingItem*>(o);
        // Generated copies are removed and deleted later without undo; all others go through a
        // RemoveElement command.
        if (item->generated()) {
            o->score()->removeElement(item);
            item->deleteLater();
        } else {
            o->score()->undo(new RemoveElement(item));
        }
    }
}

// Rests that fill len from the tick on the track, added through undo on the track's linked staves.
void measureFillWithRests(Score* score, const Fraction& tick, track_idx_t track, const Fraction& len)
{
    Fraction pos = tick;
    // The length is split into writable durations, each rest going to the measure at the running
    // tick, so a fill longer than the measure continues into the next one; an invalid duration or
    // a tick past the score stops it.
    for (const TDuration& d : toDurationList(len, false)) {
        Measure* m = score->tick2measure(pos);
        if (!m || !d.isValid()) {
            break;
        }
        Rest* rest = Factory::createRest(score->rootItem()->dummy()->segment());
        rest->setDurationType(d);
        rest->setTicks(d.fraction());
        rest->setTrack(track);
        score->undoAddCR(rest, m, pos);
        pos += d.fraction();
    }
}
}

// Changes the measure's length to nl in every score of the master: inserts or cuts time at its
// end, moves the closing segments, then per staff reshapes a lone rest or trims and fills voices,
// removes slurs held at measure level when shortening, and repairs a range selection whose ends
// lay in this measure.
void Measure::adjustToLen(Fraction nl, bool appendRestsIfNecessary)
{
    Score* sc = score();
    ON_ASSERT_FAILED(sc) {
        return;
    }
    MasterScore* ms = sc->masterScore();
    const Fraction ol = ticks();
    const Fraction diff = nl - ol;
    if (diff.numerator() == 0) {
        return;
    }
    const Fraction mtick = tick();
    // Time is inserted or cut where the old and new lengths differ: shortening 4/4 to 3/4 at tick
    // 0 cuts 1/4 at 3/4, lengthening to 5/4 inserts 1/4 at 4/4.
    const Fraction inspos = diff < Fraction(0, 1) ? mtick + nl : mtick + ol;

    sc->undoInsertTime(inspos, diff);

    const std::vector<Score*> scores = ms ? ms->scoreList() : std::vector<Score*> { sc };
    for (Score* s : scores) {
        s->undo(new InsertTime(s, inspos, diff));
        Measure* m = s->tick2measure(mtick);
        if (m) {
            // The closing segments move to the new end inside the command, so undo puts them back.
            const std::vector<Segment*> closing = DetachMeasureEnd::closingSegments(m);
            // The three commands run in order for each score, so undo replays them backward:
            // reattach, restore the length, then detach again.
            s->undo(new DetachMeasureEnd(m, nl));
            s->undo(new ChangeMeasureLen(m, nl));
            s->undo(new AttachMeasureEnd(m, closing));
        }
    }

    Score* master = ms ? static_cast<Score*>(ms) : sc;
    Measure* m = master->tick2measure(mtick);
    ON_ASSERT_FAILED(m) {
        return;
    }
    for (staff_idx_t staffIdx : master->uniqueStaves()) {
        Staff* staff = master->staff(staffIdx);
        // Lengths in the staff's own time are the nominal ones times its local stretch.
        const Fraction stretch = staff ? staff->timeStretch(mtick) : Fraction(1, 1);
        int rests = 0;
        int chords = 0;
        Rest* lastRest = nullptr;
        const track_idx_t strack = staffIdx * kVoices;
        for (Segment* s = m->first(); s; s = s->next()) {
            for (track_idx_t t = strack; t < strack + kVoices; ++t) {
                EngravingItem* e = s->element(t);
                if (!e) {
                    continue;
                }
                if (e->isRest()) {
                    ++rests;
                    lastRest = static_cast<Rest*>(e);
                } else if (e->isChord()) {
                    ++chords;
                }
            }
        }

        // A staff holding one rest and no chords gets that rest reshaped rather than trimmed: at
        // the signature's length it becomes a measure rest, other lengths are split into rhythmic
        // durations, the first reusing the rest and the others added after it.
        if (rests == 1 && chords == 0) {
            if (nl == m->timesig()) {
                lastRest->undoChangeProperty(Pid::DURATION, nl * stretch);
                lastRest->undoChangeProperty(Pid::DURATION_TYPE, TDuration(DurationType::V_MEASURE).typeWithDots());
                continue;
            }
            const Fraction len = nl * stretch;
            const TimeSigFrac nominal = master->sigmap()->timesig(mtick).nominal();
            const std::vector<TDuration> durations = toRhythmicDurationList(len, true, Fraction(0, 1), nominal, m, 0,
                                                                            stretch);
            if (durations.empty()) {
                LOGD("Could not make durations for: %d/%d", int(len.numerator()), int(len.denominator()));
                continue;
            }
            auto fractionOf = [m](const TDuration& d) {
                // A measure duration stands for the measure's whole current length.
                return d.isMeasure() ? m->ticks() : d.fraction();
            };
            lastRest->undoChangeProperty(Pid::DURATION, fractionOf(durations.front()));
            lastRest->undoChangeProperty(Pid::DURATION_TYPE, durations.front().typeWithDots());
            Fraction pos = mtick + lastRest->actualTicks();
            for (size_t i = 1; i < durations.size(); ++i) {
                Rest* rest = Factory::createRest(master->rootItem()->dummy()->segment());
                rest->setDurationType(durations[i]);
                rest->setTicks(fractionOf(durations[i]));
                rest->setTrack(lastRest->track());
                master->undoAddCR(rest, m, pos);
                pos += rest->actualTicks();
            }
            continue;
        }

        for (track_idx_t t = strack; t < strack + kVoices; ++t) {
            // rest starts at the change in length; when shortening it is negative, and each
            // chord-rest removed from the end adds its length back until it reaches zero or more.
            // Cutting 4/4 to 3/4 with a final half note gives -1/4 + 1/2 = 1/4, so a quarter rest
            // is filled in at 1/2.
            Fraction rest = diff;
            if (diff < Fraction(0, 1)) {
                for (Segment* s = m->last(); s;) {
                    Segment* prev = s->prev();
                    if (s->isType(SegmentType::Breath)) {
                        if (EngravingItem* e = s->element(t)) {
                            measureUndoRemove(e);
                        }
                    } else if (s->isChordRestType()) {
                        const std::vector<EngravingItem*> annotations = s->annotations();
                        for (EngravingItem* a : annotations) {
                            if (a && a->track() == t) {
                                measureUndoRemove(a);
                            }
                        }
                        EngravingItem* e = s->element(t);
                        if (e && (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
                            ChordRest* cr = static_cast<ChordRest*>(e);
                            if (cr->durationType().isMeasure()) {
                                cr->undoChangeProperty(Pid::DURATION_TYPE, TDuration(cr->actualTicks(), false, 4).typeWithDots());
                            }
                            rest += cr->actualTicks();
                            measureUndoRemove(cr);
                            if (rest >= Fraction(0, 1)) {
                                break;
                            }
                        }
                    }
                    s = prev;
                }
            }
            // Lengthening fills only the staff's first voice with rests for the added time;
            // shortening refills every voice whose removals overshot the cut.
            if (appendRestsIfNecessary && (diff < Fraction(0, 1) || t == strack) && rest > Fraction(0, 1)) {
                measureFillWithRests(master, mtick + nl - rest, t, rest * stretch);
            }
        }
    }

    // When the measure shrinks, slurs held in its element list are removed.
    if (diff < Fraction(0, 1)) {
        const std::vector<EngravingItem*> elements = m->el();
        for (EngravingItem* e : elements) {
            if (e && (e->type() == ElementType::SLUR || e->type() == ElementType::HAMMER_ON_PULL_OFF
                      || e->type() == ElementType::TAPPING_HALF_SLUR)) {
                measureUndoRemove(e);
            }
        }
    }

    // Start and end segments of a range selection that lay in this measure are moved to the
    // segment now at the same tick, or to the first segment and the segment after the last.
    Selection& sel = sc->selection();
    if (sel.isRange()) {
        Measure* self = sc->tick2measure(mtick);
        Segment* start = sel.startSegment();
        Segment* end = sel.endSegment();
        if (start && self && start->measure() == self) {
            Segment* ns = self->tick2segment(start->tick());
            start = ns ? ns : self->first();
        }
        if (end && self && end->measure() == self) {
            Segment* ns = self->tick2segment(end->tick());
            end = ns ? ns : (self->last() ? self->last()->next1() : nullptr);
        }
        if (start != sel.startSegment() || end != sel.endSegment()) {
            sel.setRange(start, end, sel.staffStart(), sel.staffEnd());
        }
    }
}

// Only the first chord-rest segment is checked, and every track holding something there must hold
// a measure rest; with no staves the answer is true, with no chord-rest segment false.
bool Measure::isFullMeasureRest() const
{
    const Score* sc = score();
    if (!sc || sc->nstaves() == 0) {
        return true;
    }
    const Segment* s = first(SegmentType::ChordRest);
    if (!s) {
        return false;
    }
    for (track_idx_t t = 0; t < sc->ntracks(); ++t) {
        const EngravingItem* e = s->element(t);
        if (!e) {
            continue;
        }
        if (!e->isRest() || !static_cast<const Rest*>(e)->durationType().isMeasure()) {
            return false;
        }
    }
    return true;
}
}

namespace tes::engraving {
// Builds a copy for score sc at tick: measure settings copied one by one, records made for all of
// sc's staves, then each segment and its items cloned track by track. Tuplets are recreated once
// per original through tupletMap; a tie ending here is completed only if its start was cloned
// earlier with the same tieMap.
Measure* Measure::cloneMeasure(Score* sc, const Fraction& tick, TieMap* tieMap)
{
    ON_ASSERT_FAILED(sc) {
        return nullptr;
    }
    Measure* m = Factory::createMeasure(sc->rootItem()->dummy()->system());
    m->setScore(sc);
    m->setTimesig(timesig());
    m->setTicks(ticks());
    m->setRepeatCount(repeatCount());
    m->setNo(no());
    m->setNoOffset(noOffset());
    m->setUserStretch(userStretch());
    m->setBreakMultiMeasureRest(breakMultiMeasureRest());
    m->setIrregular(irregular());
    m->setLineBreak(lineBreak());
    m->setPageBreak(pageBreak());
    m->setSectionBreak(sectionBreak());
    m->setHeader(header());
    m->setTrailer(trailer());
    m->setTick(tick);
    if (sc->nstaves() > 0) {
        m->createStaves(sc->nstaves() - 1);
    }

    TupletMap tupletMap;
    // Only the tracks of sc's staves are copied.
    const track_idx_t tracks = sc->nstaves() * kVoices;
    for (Segment* oseg = first(); oseg; oseg = oseg->next()) {
        Segment* s = Factory::createSegment(m, oseg->segmentType(), oseg->rtick());
        s->setEnabled(oseg->enabled());
        m->add(s);
        for (track_idx_t track = 0; track < tracks; ++track) {
            // Annotations are cloned per track with their offset; generated ones are skipped.
            for (EngravingItem* oe : oseg->annotations()) {
                if (!oe || oe->generated() || oe->track() != track) {
                    continue;
                }
                EngravingItem* ne = oe->clone();
                ne->setTrack(track);
                ne->setOffset(oe->offset());
                ne->setScore(sc);
                s->add(ne);
            }
            EngravingItem* oe = oseg->element(track);
            if (!oe) {
                continue;
            }
            EngravingItem* ne = oe->clone();
            if (oe->isChordRest()) {
                ChordRest* ocr = static_cast<ChordRest*>(oe);
                ChordRest* ncr = static_cast<ChordRest*>(ne);
                if (Tuplet* ot = ocr->tuplet()) {
                    Tuplet* nt = tupletMap.findNew(ot);
                    if (!nt) {
                        nt = Factory::copyTuplet(*ot);
                        // The tuplet copy is emptied of the original's elements, and the cloned
                        // chord-rests are added to it one by one.
                        const std::vector<DurationElement*> els = nt->elements();
                        for (DurationElement* d : els) {
                            nt->remove(d);
                        }
                        nt->setTrack(track);
                        nt->setScore(sc);
                        nt->setParent(m);
                        // Its tick is rebuilt from the original's relative tick and the new
                        // measure's start.
                        nt->setTick(m->tick() + ot->rtick());
                        tupletMap.add(ot, nt);
                    }
                    ncr->setTuplet(nt);
                    nt->add(ncr);
                }
                if (oe->isChord() && tieMap) {
                    Chord* och = static_cast<Chord*>(ocr);
                    Chord* nch = static_cast<Chord*>(ncr);
                    const size_t n = std::min(och->notes().size(), nch->notes().size());
                    // Notes are matched by index: a forward tie is cloned and recorded in the map,
                    // a tie back is completed from the clone recorded when its start was copied.
                    for (size_t i = 0; i < n; ++i) {
                        Note* on = och->notes()[i];
                        Note* nn = nch->notes()[i];
                        if (Tie* tie = on->tieFor()) {
                            Tie* nt = tie->clone();
                            nt->setScore(sc);
                            nn->setTieFor(nt);
                            nt->setStartNote(nn);
                            tieMap->add(tie, nt);
                        }
                        if (Tie* tie = on->tieBack()) {
                            EngravingItem* found = tieMap->findNew(tie);
                            if (found) {
                                Tie* nt = static_cast<Tie*>(found);
                                nt->setEndNote(nn);
                                nn->setTieBack(nt);
                            } else {
                                LOGD("cloneMeasure: cannot find tie, track %zu", track);
                            }
                        }
                    }
                }
            }
            ne->setOffset(oe->offset());
            ne->setScore(sc);
            s->add(ne);
        }
    }
    // Measure-level items are cloned as well, generated ones included.
    for (EngravingItem* e : el()) {
        if (!e) {
            continue;
        }
        EngravingItem* ne = e->clone();
        ne->setScore(sc);
        ne->setOffset(e->offset());
        m->add(ne);
    }
    return m;
}

namespace {
// The step a note sits on comes from its spelling and pitch: its staff line is only known
// after layout, and this is asked while notes are entered.
int measureAccLine(const Note* n)
{
    return absStep(n->tpc(), n->epitch());
}

// Grace chords first, then the chord; only chords drawn on the staff.
template<typename F>
void measureForChordsOnStaff(const Segment* s, const Part* part, staff_idx_t staffIdx, F&& f)
{
    // Covers every voice of every staff of the part, because a chord of another staff may be drawn
    // on this one; staffIdx + staffMove is the staff it is drawn on. A note tied from before with
    // no accidental of its own is skipped and leaves the state unchanged.
    for (track_idx_t t = part->startTrack(); t < part->endTrack(); ++t) {
        const EngravingItem* e = s->element(t);
        if (!e || !e->isChord()) {
            continue;
        }
        const Chord* chord = static_cast<const Chord*>(e);
        std::vector<const Chord*> chords(chord->graceNotes().begin(), chord->graceNotes().end());
        chords.push_back(chord);
        for (const Chord* c : chords) {
            if (c->staffIdx() + c->staffMove() != staffIdx) {
                continue;
            }
            for (Note* n : c->notes()) {
                if (n->tieBack() && !n->accidental()) {
                    continue;
                }
                // The callback returning true stops the whole walk.
                if (f(n)) {
                    return;
                }
            }
        }
    }
}
}

// Replays the measure up to the note: starts from the key at the measure's start, restarts at each
// key signature on the staff, and records every earlier note's alteration at its step; the note
// gets its step's state just before it. With an F sharp earlier, a later F answers the sharp's
// value.
AccidentalVal Measure::findAccidental(Note* note) const
{
    const Chord* chord = note ? note->chord() : nullptr;
    const Score* sc = score();
    if (!chord || !sc) {
        return AccidentalVal::NATURAL;
    }
    // The staff the chord is drawn on, which differs from its own staff when it has a staff move.
    const staff_idx_t staffIdx = chord->staffIdx() + chord->staffMove();
    const Staff* staff = sc->staff(staffIdx);
    const Part* part = staff ? staff->part() : nullptr;
    if (!part) {
        return AccidentalVal::NATURAL;
    }
    AccidentalState state;
    state.init(staff->keySigEvent(tick()));
    for (const Segment* s = first(); s; s = s->next()) {
        if (s->isType(SegmentType::KeySig)) {
            if (s->element(staffIdx * kVoices)) {
                state.init(staff->keySigEvent(s->tick()));
            }
            continue;
        }
        if (!s->isChordRestType()) {
            continue;
        }
        bool found = false;
        AccidentalVal result = AccidentalVal::NATURAL;
        measureForChordsOnStaff(s, part, staffIdx, [&](Note* n) {
            const int line = measureAccLine(n);
            if (n == note) {
                result = state.accidentalVal(line);
                found = true;
                return true;
            }
            state.setAccidentalVal(line, AccidentalVal(tpc2alter(n->tpc())));
            return false;
        });
        if (found) {
            return result;
        }
    }
    LOGD("Measure::findAccidental: note not found");
    return AccidentalVal::NATURAL;
}

// Same replay over chord-rest segments up to seg, with the staff line converted to a step by the
// clef at seg. On an unpitched staff the segment is never matched, so the walk ends with a log
// line and NATURAL.
AccidentalVal Measure::findAccidental(Segment* seg, staff_idx_t staffIdx, int line, bool& error) const
{
    const Score* sc = score();
    const Staff* staff = sc ? sc->staff(staffIdx) : nullptr;
    const Part* part = staff ? staff->part() : nullptr;
    if (!part) {
        return AccidentalVal::NATURAL;
    }
    AccidentalState state;
    state.init(staff->keySigEvent(tick()));
    for (const Segment* s = first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (s == seg && staff->isPitchedStaff(tick())) {
            return state.accidentalVal(relStep(line, staff->clef(seg->tick())), error);
        }
        measureForChordsOnStaff(s, part, staffIdx, [&](Note* n) {
            state.setAccidentalVal(measureAccLine(n), AccidentalVal(tpc2alter(n->tpc())));
            return false;
        });
    }
    LOGD("segment not found");
    return AccidentalVal::NATURAL;
}
}

// ---------------------------------------------------------------------------------------------
// Drops from the palette
// ---------------------------------------------------------------------------------------------

#include "actionicon.h"
#include "bracket.h"
#include "bracketitem.h"
#include "editdata.h"
#include "fbox.h"
#include "instrument.h"
#include "keysig.h"
#include "page.h"
#include "quenor.h"
#include "stringdata.h"
#include "tbox.h"
#include "tessivaview.h"
#include "timesig.h"
#include "vbox.h"

#include "engraving/editing/editsystemlocks.h"

namespace tes::engraving {
namespace {
// A later measure of a measure-repeat group on any staff cannot take a frame or measure in front.
bool measureDropInsideRepeatGroup(const Measure* m)
{
    // A count above 1 marks a measure after the first of its group on that staff.
    const Score* s = m ? m->score() : nullptr;
    if (!s) {
        return false;
    }
    for (staff_idx_t si = 0; si < s->nstaves(); ++si) {
        if (m->measureRepeatCount(si) > 1) {
            return true;
        }
    }
    return false;
}

// A new frame of the kind goes in front of the measure, through undo; a fretboard-diagram frame
// stays out of the part scores.
MeasureBase* measureDropInsertFrame(Measure* before, ElementType type)
{
    Score::InsertMeasureOptions o;
    o.leaveEmpty = false;
    o.moveHeaderItems = true;
    o.deselectAfter = true;
    o.boxToAllParts = type != ElementType::FBOX;
    o.moveStaffTypeChanges = true;
    o.keepPreviousEnd = false;
    return before->score()->insertBox(type, before, o);
}
}

// Works on the primary staff of a linked set, needs an instrument with fretted strings, and allows
// only one string-tunings item per staff in the measure.
bool Measure::canAddStringTunings(staff_idx_t staffIdx) const
{
    const Score* s = score();
    if (!s || staffIdx >= s->nstaves()) {
        return false;
    }
    const Staff* staff = s->staff(staffIdx);
    if (!staff) {
        return false;
    }
    if (!staff->isPrimaryStaff()) {
        staff = staff->primaryStaff();
        if (!staff) {
            return false;
        }
        staffIdx = staff->idx();
    }
    const Part* part = staff->part();
    const Instrument* instr = part ? part->instrument(tick()) : nullptr;
    if (!instr || instr->stringData()->frettedStrings() == 0) {
        return false;
    }
    for (const Segment* seg = first(); seg; seg = seg->next()) {
        for (const EngravingItem* a : seg->annotations()) {
            if (a && a->type() == ElementType::STRING_TUNINGS && a->staffIdx() == staffIdx) {
                return false;
            }
        }
    }
    return true;
}

bool Measure::canAddStaffTypeChange(staff_idx_t staffIdx) const
{
    // Not on a rest measure, and at most one staff-type change per staff.
    if (isMMRest()) {
        return false;
    }
    for (const EngravingItem* e : el()) {
        if (e && e->type() == ElementType::STAFFTYPE_CHANGE && e->staffIdx() == staffIdx) {
            return false;
        }
    }
    return true;
}

// Decides whether the dragged item may land here and, through answer, shows the target rectangle,
// either the whole measure or the staff's strip inside it; it changes nothing in the score, drop
// does that.
bool Measure::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    if (!e || data.track == orva::nidx || !system()) {
        return false;
    }
    const staff_idx_t staffIdx = data.track / kVoices;
    const SysStaff* sysStaff = system()->staff(staffIdx);
    ON_ASSERT_FAILED(sysStaff) {
        return false;
    }
    const orva::RectF measureRect = canvasBoundingRect();
    // The staff's box, moved to canvas coordinates and clipped to the measure.
    const orva::RectF staffRect = sysStaff->bbox().translated(system()->canvasPos()).intersected(measureRect);
    TessivaView* view = data.view;
    auto answer = [view](const orva::RectF& r) {
        if (view) {
            view->setDropRectangle(r);
        }
        return true;
    };
    // For a rest measure, frame and measure drops are judged on the first measure it covers.
    const Measure* headMeasure = isMMRest() && mmRestFirst() ? mmRestFirst() : this;

    switch (e->type()) {
    case ElementType::KEYSIG:
    case ElementType::TIMESIG:
    case ElementType::VOLTA:
    case ElementType::GRADUAL_TEMPO_CHANGE:
        // With control held these drops target the one staff; otherwise the whole measure.
        return answer(data.control() ? staffRect : measureRect);
    case ElementType::STRING_TUNINGS:
        return canAddStringTunings(staffIdx) && answer(staffRect);
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        return !measureDropInsideRepeatGroup(headMeasure) && answer(measureRect);
    case ElementType::LAYOUT_BREAK:
    case ElementType::MEASURE_NUMBER:
    case ElementType::MARKER:
    case ElementType::JUMP:
        return answer(measureRect);
    case ElementType::ACTION_ICON:
        switch (static_cast<const ActionIcon*>(e)->actionType()) {
        case ActionIconType::VFRAME:
        case ActionIconType::HFRAME:
        case ActionIconType::TFRAME:
        case ActionIconType::FFRAME:
        case ActionIconType::MEASURE:
            return !measureDropInsideRepeatGroup(headMeasure) && answer(measureRect);
        case ActionIconType::STAFF_TYPE_CHANGE:
            return canAddStaffTypeChange(staffIdx) && answer(staffRect);
        case ActionIconType::SYSTEM_LOCK: {
            const LayoutMode mode = score()->layoutMode();
            if (mode != LayoutMode::PAGE && mode != LayoutMode::SYSTEM) {
                return false;
            }
            orva::RectF r = measureRect;
            // The lock target reaches left by the measure's x, back to the system's left edge.
            r.setLeft(r.left() - x());
            return answer(r);
        }
        default:
            return false;
        }
    case ElementType::BAR_LINE:
    case ElementType::CLEF:
    case ElementType::SYMBOL:
    case ElementType::MEASURE_REPEAT:
    case ElementType::STAFFTYPE_CHANGE:
    case ElementType::SPACER:
    case ElementType::IMAGE:
    case ElementType::MEASURE:
    case ElementType::BRACKET:
        return answer(staffRect);
    default:
        return false;
    }
}

namespace {
// The gap of a fixed spacer: the room down to the next shown staff, the next system of the page
// or the page's bottom margin, less the staff's own height.
Spatium measureDropFixedSpacerGap(const Measure* m, staff_idx_t staffIdx)
{
    // 10 spaces is the fallback whenever the room cannot be measured.
    const double sp = m->spatium();
    const System* sys = m->system();
    const Staff* staff = m->score()->staff(staffIdx);
    if (!sys || !staff || sp <= 0.0) {
        return Spatium(10.0);
    }
    const double y = sys->staffYpage(staffIdx);
    double distance = 0.0;
    const size_t next = sys->nextVisibleStaff(staffIdx);
    if (next != orva::nidx) {
        distance = sys->staffYpage(next) - y;
    } else {
        const std::vector<System*>& systems = m->score()->systems();
        auto it = std::find(systems.begin(), systems.end(), sys);
        if (it == systems.end()) {
            return Spatium(10.0);
        }
        ++it;
        if (it == systems.end()) {
            const Page* page = sys->page();
            if (!page) {
                return Spatium(10.0);
            }
            // On the last system, the room reaches the page's height less its bottom margin.
            distance = page->ldata()->bbox().height() - page->bm() - y;
        } else if ((*it)->page() == sys->page()) {
            distance = (*it)->staffYpage(0) - y;
        } else {
            // When the next system sits on another page, the fallback is used.
            return Spatium(10.0);
        }
    }
    distance -= staff->staffHeight(m->tick());
    // With 60 units to the next staff, a staff height of 40 and a spatium of 2, the gap is 10
    // spaces.
    return Spatium(distance / sp);
}
}

// Carries out a drop and owns the dropped item: items used only as a template are deleted, others
// are added through undo and mostly returned.
EngravingItem* Measure::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (!e) {
        return nullptr;
    }
    // Without a target track the item is discarded.
    if (data.track == orva::nidx) {
        delete e;
        return nullptr;
    }
    Score* s = score();
    const staff_idx_t staffIdx = data.track / kVoices;
    Staff* staff = s->staff(staffIdx);
    const bool control = data.control();

    switch (e->type()) {
    case ElementType::LAYOUT_BREAK: {
        LayoutBreak* lb = static_cast<LayoutBreak*>(e);
        // Breaks go on the last measure a rest covers.
        Measure* target = isMMRest() && mmRestLast() ? mmRestLast() : this;
        const bool present = (lb->isPageBreak() && target->pageBreak()) || (lb->isLineBreak() && target->lineBreak())
                             || (lb->isSectionBreak() && target->sectionBreak()) || (lb->isNoBreak() && target->noBreak());
        // Dropping a kind of break that is already set deletes the dropped item and only runs the
        // clean-up.
        if (present) {
            delete lb;
            target->cleanupLayoutBreaks(true);
            return nullptr;
        }
        // Line and page breaks replace each other, a section break replaces a line break, and a
        // no-break clears line, page and no-break flags before the new item is added.
        if (lb->isPageBreak() || lb->isLineBreak()) {
            target->setLineBreak(false);
            target->setPageBreak(false);
        } else if (lb->isSectionBreak()) {
            target->setLineBreak(false);
            target->setSectionBreak(false);
        } else {
            target->setLineBreak(false);
            target->setPageBreak(false);
            target->setNoBreak(false);
        }
        lb->setTrack(0);
        lb->setParent(target);
        s->undoAddElement(lb);
        target->cleanupLayoutBreaks(true);
        return lb;
    }
    case ElementType::MEASURE_NUMBER:
        // Dropping a measure number only forces the mode to SHOW; the item itself is not kept.
        undoChangeProperty(Pid::MEASURE_NUMBER_MODE, static_cast<int>(MeasureNumberMode::SHOW));
        delete e;
        return nullptr;
    case ElementType::BAR_LINE:
        return dropBarLine(data);
    case ElementType::CLEF:
        if (staff) {
            s->undoChangeClef(staff, this, static_cast<Clef*>(e)->clefType(), false, nullptr);
        }
        delete e;
        return nullptr;
    case ElementType::KEYSIG: {
        const KeySigEvent ev = static_cast<KeySig*>(e)->keySigEvent();
        delete e;
        // Control limits a key signature to the target staff; otherwise every staff changes.
        if (control) {
            if (staff) {
                s->undoChangeKeySig(staff, tick(), ev);
            }
        } else {
            for (staff_idx_t si = 0; si < s->nstaves(); ++si) {
                s->undoChangeKeySig(s->staff(si), tick(), ev);
            }
        }
        return nullptr;
    }
    case ElementType::TIMESIG:
        s->cmdAddTimeSig(this, staffIdx, static_cast<TimeSig*>(e), control);
        return nullptr;
    case ElementType::MEASURE_REPEAT: {
        const int count = static_cast<MeasureRepeat*>(e)->numMeasures();
        delete e;
        s->cmdAddMeasureRepeat(this, count, staffIdx);
        return nullptr;
    }
    case ElementType::MARKER:
    case ElementType::JUMP:
        e->setParent(this);
        e->setTrack(0);
        s->undoAddElement(e);
        return e;
    case ElementType::STRING_TUNINGS: {
        // String tunings go on the primary staff of a linked set, in the first chord-rest or
        // time-tick segment; without either the item is deleted.
        Staff* target = staff && !staff->isPrimaryStaff() ? staff->primaryStaff() : staff;
        Segment* seg = first(SegmentType::ChordRest | SegmentType::TimeTick);
        if (!target || !seg) {
            delete e;
            return nullptr;
        }
        e->setParent(seg);
        e->setTrack(target->idx() * kVoices);
        s->undoAddElement(e);
        return e;
    }
    case ElementType::STAFFTYPE_CHANGE:
        e->setParent(this);
        e->setTrack((data.track / kVoices) * kVoices);
        s->undoAddElement(e);
        return nullptr;
    case ElementType::SPACER: {
        Spacer* spacer = static_cast<Spacer*>(e);
        spacer->setTrack((data.track / kVoices) * kVoices);
        spacer->setParent(this);
        if (spacer->spacerType() == SpacerType::FIXED) {
            spacer->setGap(measureDropFixedSpacerGap(this, staffIdx));
        }
        s->undoAddElement(spacer);
        triggerLayout();
        return spacer;
    }
    case ElementType::BRACKET: {
        size_t level = 0;
        // The new bracket's level counts brackets already covering the staff from above: a brace
        // on staff 0 with span 2 covers staff 1, so a drop on staff 1 gets level 1.
        for (staff_idx_t j = 0; j <= staffIdx && j < s->nstaves(); ++j) {
            for (const BracketItem* bi : s->staff(j)->brackets()) {
                if (bi && bi->bracketType() != BracketType::NO_BRACKET && bi->bracketSpan() > 0
                    && j + size_t(bi->bracketSpan()) - 1 >= staffIdx) {
                    ++level;
                }
            }
        }
        const Selection& sel = s->selection();
        // With a range selection the span is its staff count; otherwise one staff.
        const size_t span = sel.isRange() ? sel.staffEnd() - sel.staffStart() : 1;
        const BracketType type = static_cast<Bracket*>(e)->bracketType();
        delete e;
        if (staff) {
            s->undoAddBracket(staff, level, type, span);
        }
        return nullptr;
    }
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX: {
        // The frame is linked in front of the first covered measure and inserted as a one-item
        // range through undo.
        Measure* before = isMMRest() && mmRestFirst() ? mmRestFirst() : this;
        MeasureBase* box = static_cast<MeasureBase*>(e);
        box->setTick(before->tick());
        box->setNext(before);
        box->setPrev(before->prev());
        s->undo(new InsertMeasures(box, box, true));
        return box;
    }
    case ElementType::ACTION_ICON: {
        // An icon only names the action; nothing keeps it once the action is done.
        const std::unique_ptr<EngravingItem> icon(e);
        // Cleared so the caller does not reach the icon after it is freed here.
        data.dropElement = nullptr;
        switch (static_cast<ActionIcon*>(e)->actionType()) {
        case ActionIconType::VFRAME:
            return measureDropInsertFrame(this, ElementType::VBOX);
        case ActionIconType::HFRAME:
            return measureDropInsertFrame(this, ElementType::HBOX);
        case ActionIconType::TFRAME:
            return measureDropInsertFrame(this, ElementType::TBOX);
        case ActionIconType::FFRAME:
            return measureDropInsertFrame(this, ElementType::FBOX);
        case ActionIconType::STAFF_TYPE_CHANGE:
            if (canAddStaffTypeChange(staffIdx)) {
                StaffTypeChange* stc = Factory::createStaffTypeChange(this);
                stc->setParent(this);
                stc->setTrack((data.track / kVoices) * kVoices);
                s->undoAddElement(stc);
            }
            return nullptr;
        case ActionIconType::MEASURE: {
            Score::InsertMeasureOptions o;
            o.leaveEmpty = false;
            o.moveHeaderItems = true;
            o.deselectAfter = true;
            o.boxToAllParts = true;
            o.moveStaffTypeChanges = true;
            o.keepPreviousEnd = false;
            s->masterScore()->insertMeasure(this, o);
            return nullptr;
        }
        case ActionIconType::SYSTEM_LOCK:
            if (system()) {
                EditSystemLocks::makeIntoSystem(s, system()->first(), this);
            }
            return nullptr;
        default:
            return nullptr;
        }
    }
    default:
        LOGD() << "Measure: cannot drop " << e->typeName() << " here";
        delete e;
        return nullptr;
    }
}

EngravingItem* Measure::dropBarLine(EditData& data)
{
    Score* s = score();
    BarLine* bl = static_cast<BarLine*>(data.dropElement);
    const staff_idx_t staffIdx = data.track / kVoices;
    // A play count other than -1 becomes the measure's repeat count first.
    if (bl->playCount() != -1) {
        undoChangeProperty(Pid::REPEAT_COUNT, bl->playCount());
    }
    auto barLineOnTargetStaff = [&](Segment* seg) -> BarLine* {
        EngravingItem* t = seg ? seg->element(staffIdx * kVoices) : nullptr;
        return t && t->isBarLine() ? static_cast<BarLine*>(t) : nullptr;
    };
    // A bar line with both span ends set, or a control-drop, only edits the end bar line already
    // on the target staff.
    if ((bl->spanFrom() != 0 && bl->spanTo() != 0) || data.control()) {
        Segment* seg = undoGetSegmentR(SegmentType::EndBarLine, ticks());
        BarLine* target = barLineOnTargetStaff(seg);
        return target ? target->drop(data) : nullptr;
    }
    // A refusal records the error in Quenor as a non-warning and returns null.
    auto refuse = [] {
        Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_REPEAT;
        Quenor::_errorIsWarning = false;
        return nullptr;
    };
    switch (bl->barLineType()) {
    case BarLineType::END_START_REPEAT: {
        Measure* m = isMMRest() && mmRestLast() ? mmRestLast() : this;
        for (staff_idx_t si = 0; si < s->nstaves(); ++si) {
            // A repeat end would split a measure-repeat group running into the next measure, so it
            // is refused.
            if (m->isMeasureRepeatGroupWithNextM(si)) {
                return refuse();
            }
        }
        // The repeat flags are set in the matching measure of every score in the list.
        for (Score* sc : s->scoreList()) {
            Measure* lm = sc->tick2measure(m->tick());
            if (!lm) {
                continue;
            }
            lm->undoChangeProperty(Pid::REPEAT_END, true);
            if (Measure* nm = lm->nextMeasure()) {
                nm->undoChangeProperty(Pid::REPEAT_START, true);
            }
        }
        return nullptr;
    }
    case BarLineType::END_REPEAT: {
        Measure* m = isMMRest() && mmRestLast() ? mmRestLast() : this;
        const Measure* nm = m->nextMeasure();
        for (staff_idx_t si = 0; si < s->nstaves(); ++si) {
            const int c = m->measureRepeatCount(si);
            if (c > 0 && nm && nm->measureRepeatCount(si) == c + 1) {
                return refuse();
            }
        }
        for (Score* sc : s->scoreList()) {
            if (Measure* lm = sc->tick2measure(m->tick())) {
                lm->undoChangeProperty(Pid::REPEAT_END, true);
            }
        }
        s->undoUpdatePlayCountText(m);
        return nullptr;
    }
    case BarLineType::START_REPEAT: {
        // A start repeat is judged and set on the first measure a rest covers, and refused inside
        // a repeat group.
        Measure* m = isMMRest() && mmRestFirst() ? mmRestFirst() : this;
        if (measureDropInsideRepeatGroup(m)) {
            return refuse();
        }
        for (Score* sc : s->scoreList()) {
            if (Measure* lm = sc->tick2measure(m->tick())) {
                lm->undoChangeProperty(Pid::REPEAT_START, true);
            }
        }
        return nullptr;
    }
    default: {
        Segment* seg = undoGetSegmentR(SegmentType::EndBarLine, ticks());
        // For other kinds every staff lacking a bar line in the end segment gets one through undo,
        // then the target staff's bar line takes the drop.
        for (staff_idx_t si = 0; si < s->nstaves(); ++si) {
            if (seg->element(si * kVoices)) {
                continue;
            }
            BarLine* nb = Factory::createBarLine(seg);
            nb->setParent(seg);
            nb->setTrack(si * kVoices);
            undoAddElement(nb);
        }
        BarLine* target = barLineOnTargetStaff(seg);
        return target ? target->drop(data) : nullptr;
    }
    }
}
}

// ---------------------------------------------------------------------------------------------
// Staves and voices through undo
// ---------------------------------------------------------------------------------------------

#include "engraving/editing/editstaff.h"

namespace tes::engraving {
namespace {
// The item is first detached from its linked copies, then removed through undo.
void measureStavesRemove(Score* score, EngravingItem* e)
{
    e->undoUnlink();
    score->doUndoRemoveElement(e);
}
}

// Removes, through undo, the staves' items from every segment and from the measure's own list,
// then the segment slots, then the records from the highest index down.
void Measure::cmdRemoveStaves(staff_idx_t sStaff, staff_idx_t eStaff)
{
    Score* s = score();
    const track_idx_t sTrack = sStaff * kVoices;
    const track_idx_t eTrack = eStaff * kVoices;
    for (Segment* seg = first(); seg; seg = seg->next()) {
        if (sStaff < eStaff) {
            // Tracks are walked from the highest down, matching the removal order of the slots.
            for (track_idx_t track = eTrack; track > sTrack; --track) {
                if (EngravingItem* e = seg->element(track - 1)) {
                    measureStavesRemove(s, e);
                }
            }
        }
        const std::vector<EngravingItem*> annotations = seg->annotations();
        for (EngravingItem* a : annotations) {
            if (allowRemoveWhenRemovingStaves(a, sStaff, eStaff)) {
                measureStavesRemove(s, a);
            }
        }
    }
    // Copied first, because each removal changes el().
    const std::vector<EngravingItem*> items(el().begin(), el().end());
    for (EngravingItem* e : items) {
        if (e->track() != orva::nidx && allowRemoveWhenRemovingStaves(e, sStaff, eStaff)) {
            measureStavesRemove(s, e);
        }
    }
    s->undo(new RemoveStaves(this, sStaff, eStaff));
    for (staff_idx_t i = eStaff; i > sStaff; --i) {
        MStaff* ms = mstaff(i - 1);
        if (ms) {
            s->undo(new RemoveMStaff(this, ms, int(i - 1)));
        }
    }
    s->undoUpdatePlayCountText(this);
}

// Widens the segments and adds records through undo; then, when asked or when the measure starts
// with a time signature, fills new staves with a rest, a copy of the time signature and a copy of
// the end bar line.
void Measure::cmdAddStaves(staff_idx_t sStaff, staff_idx_t eStaff, bool createRest)
{
    Score* s = score();
    s->undo(new InsertStaves(this, sStaff, eStaff));
    Segment* ts = findSegment(SegmentType::TimeSig, tick());
    Segment* bs = findSegmentR(SegmentType::EndBarLine, ticks());

    for (staff_idx_t i = sStaff; i < eStaff; ++i) {
        const Staff* staff = s->staff(i);
        MStaff* ms = new MStaff();
        StaffLines* lines = Factory::createStaffLines(this);
        lines->setTrack(i * kVoices);
        lines->setParent(this);
        lines->setVisible(!(staff && staff->isLinesInvisible(tick())));
        ms->setLines(lines);
        s->undo(new InsertMStaff(this, ms, i));
    }
    if (!createRest && !ts) {
        return;
    }
    // Linked staves get their contents through the linking of the first of them.
    std::vector<staff_idx_t> fill;
    for (staff_idx_t i = sStaff; i < eStaff; ++i) {
        const Staff* staff = s->staff(i);
        bool linkedToFilled = false;
        if (staff && staff->links()) {
            for (staff_idx_t j : fill) {
                const Staff* other = s->staff(j);
                for (const Staff* l : staff->staffList()) {
                    linkedToFilled = linkedToFilled || (l == other && l != staff);
                }
            }
        }
        if (!linkedToFilled) {
            fill.push_back(i);
        }
    }
    // Existing items are looked for only within the tracks covered by the records.
    const track_idx_t recordTracks = mstaves().size() * kVoices;
    for (staff_idx_t i : fill) {
        if (createRest) {
            s->setRest(tick(), i * kVoices, ticks(), false, nullptr, ticks() == timesig());
        }
        if (ts) {
            TimeSig* found = nullptr;
            for (track_idx_t t = 0; t < recordTracks && !found; ++t) {
                if (EngravingItem* e = ts->element(t); e && e->isTimeSig()) {
                    found = static_cast<TimeSig*>(e);
                }
            }
            std::unique_ptr<TimeSig> temporary;
            // With no time signature on any track, a temporary one carrying the measure's
            // signature is copied and then freed.
            if (!found) {
                temporary.reset(Factory::createTimeSig(s->rootItem()->dummy()->segment()));
                temporary->setSig(timesig());
                found = temporary.get();
            }
            // A local signature (stretched) belongs to its own staff only.
            if (found->stretch().numerator() == found->stretch().denominator()) {
                TimeSig* copy = Factory::copyTimeSig(*found);
                copy->setTrack(i * kVoices);
                copy->setParent(ts);
                copy->setSig(found->sig(), found->timeSigType());
                s->undoAddElement(copy);
            }
        }
        if (bs) {
            BarLine* src = nullptr;
            for (track_idx_t t = 0; t < recordTracks && !src; ++t) {
                if (EngravingItem* e = bs->element(t); e && e->isBarLine() && !e->generated()) {
                    src = static_cast<BarLine*>(e);
                }
            }
            if (src) {
                BarLine* copy = Factory::copyBarLine(*src);
                const Staff* staff = s->staff(i);
                // The copy spans according to the new staff's own setting and is no longer
                // generated.
                copy->setSpanStaff(staff ? staff->barLineSpan() : false);
                copy->setTrack(i * kVoices);
                copy->setParent(bs);
                copy->setGenerated(false);
                s->undoAddElement(copy);
            }
        }
    }
}

// Gives an empty track one rest filling the measure at the first chord-rest segment's tick;
// nothing happens when the track is already used or the measure has no chord-rest segment.
void Measure::createVoice(track_idx_t track)
{
    Segment* seg = first(SegmentType::ChordRest);
    if (!seg || seg->segmentType() != SegmentType::ChordRest || seg->element(track)) {
        return;
    }
    score()->setRest(seg->tick(), track, ticks(), true, nullptr, true);
}
}
