// The single door through which the selection of a score changes, and the update step that
// follows every command: range selections follow the edited music.

#include <algorithm>
#include <cmath>
#include <set>

#include "global/log.h"

#include "chord.h"
#include "chordrest.h"
#include "engravingitem.h"
#include "measure.h"
#include "masterscore.h"
#include "measurebase.h"
#include "note.h"
#include "page.h"
#include "quenor.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "spannersegment.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// Segment types accepted as a range end. The end is the first segment after the selected music, so
// a bar line or clef can close a range where no chord/rest follows.
constexpr SegmentType kSelectRangeEndMask = SegmentType::ChordRest | SegmentType::EndBarLine | SegmentType::Clef;
constexpr SegmentType kSelectRangeStartMask = SegmentType::ChordRest | SegmentType::TimeTick;

bool selectIsChordRestKind(const EngravingItem* e)
{
    return e->isNote() || e->isRest() || e->isMMRest() || e->isMeasureRepeat() || e->isChord();
}

bool selectIsRangeStartType(const Segment* s)
{
    return s && s->isType(kSelectRangeStartMask);
}

// The segment among the item's parents, or null. The const_cast lets a const item lead to a
// segment that can be changed.
Segment* selectSegmentOf(const EngravingItem* e)
{
    return static_cast<Segment*>(const_cast<EngravingItem*>(e->findAncestor(ElementType::SEGMENT)));
}

//! The first segment of the types that lies at or after the end of the chord/rest.
Segment* selectNextSegmentAfterCR(const ChordRest* cr, SegmentType types)
{
    Segment* seg = selectSegmentOf(cr);
    if (!seg) {
        return nullptr;
    }
    // A chord/rest at tick 480 lasting 480 ticks ends at 960; the first segment of the types at or
    // past 960 is returned.
    const Fraction end = cr->tick() + cr->actualTicks();
    // next1MM crosses measures in the multi-measure rest view. Running out gives null, which
    // callers use as the end of the score.
    for (Segment* s = seg->next1MM(types); s; s = s->next1MM(types)) {
        if (s->tick() >= end) {
            return s;
        }
    }
    return nullptr;
}

// The chord/rest that stands for the item: a note's chord, or the item itself if it is a
// chord/rest; otherwise null.
ChordRest* selectChordRestOf(EngravingItem* e)
{
    if (e->isNote()) {
        return static_cast<Note*>(e)->chord();
    }
    return e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

// The cast relies on e being a measure; every caller checks isMeasure before calling.
Measure* selectCovering(EngravingItem* e)
{
    Measure* m = static_cast<Measure*>(e);
    return m->coveringMMRestOrThis();
}

// The page bounding box with any non-finite coordinate set to 0, so such values do not spread into
// the united refresh rect or the lasso containment test.
orva::RectF selectPageRect(const EngravingItem* e)
{
    const orva::RectF r = e->pageBoundingRect();
    auto fin = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return orva::RectF(fin(r.x()), fin(r.y()), fin(r.width()), fin(r.height()));
}

//! Where the item's time span ends, or null.
Segment* findElementEndSegment(const Score* score, EngravingItem* e, Segment* fallback)
{
    // Notes, chords, rests, multi-measure rests and measure repeats end at the segment after their
    // chord/rest's duration.
    if (e->isNote()) {
        Chord* c = static_cast<Note*>(e)->chord();
        return c ? selectNextSegmentAfterCR(c, kSelectRangeEndMask) : nullptr;
    }
    if (e->isRest() || e->isMMRest() || e->isMeasureRepeat() || e->isChord()) {
        return selectNextSegmentAfterCR(static_cast<ChordRest*>(e), kSelectRangeEndMask);
    }
    // An item inside a chord or rest, found through its parents, ends with it.
    if (EngravingItem* c = e->findAncestor(ElementType::CHORD)) {
        return selectNextSegmentAfterCR(static_cast<ChordRest*>(c), kSelectRangeEndMask);
    }
    if (EngravingItem* r = e->findAncestor(ElementType::REST)) {
        return selectNextSegmentAfterCR(static_cast<ChordRest*>(r), kSelectRangeEndMask);
    }
    // Other non-line items on a range-start segment end at the next chord/rest on their track.
    // Otherwise the measure is searched from their segment's relative tick.
    if (!e->isSpanner() && !e->isSpannerSegment()) {
        if (Segment* seg = selectSegmentOf(e)) {
            if (selectIsRangeStartType(seg)) {
                if (Segment* n = seg->nextCR(e->track(), true)) {
                    return n;
                }
            } else if (Measure* m = seg->measure()) {
                if (Segment* n = m->findFirstR(kSelectRangeStartMask, seg->rtick())) {
                    return n;
                }
            }
        }
        // An item at the score's end tick returns null, the end of the score. Otherwise the
        // range-start segment at its tick is used, or fallback if there is none.
        if (e->tick() == score->endTick()) {
            return nullptr;
        }
        Segment* s = score->tick2segmentMM(e->tick(), true, kSelectRangeStartMask);
        return s ? s : fallback;
    }
    // Lines end at the range-start segment found at their end tick, tick2.
    const Spanner* sp = e->isSpannerSegment() ? static_cast<SpannerSegment*>(e)->spanner() : static_cast<Spanner*>(e);
    if (!sp) {
        return fallback;
    }
    return score->tick2segmentMM(sp->tick2(), true, kSelectRangeStartMask);
}

// The item's own segment if a range may start there; otherwise the range-start segment at the
// item's tick, possibly null.
Segment* selectStartSegmentOf(const Score* score, EngravingItem* e)
{
    Segment* s = selectSegmentOf(e);
    if (selectIsRangeStartType(s)) {
        return s;
    }
    return score->tick2segmentMM(e->tick(), true, kSelectRangeStartMask);
}
}

// Grows the dirty area by r and asks for a partial redraw; repeated calls add up into one union.
void Score::addRefresh(const orva::RectF& r)
{
    m_refresh = m_refresh.united(r);
    cmdState().setUpdateMode(UpdateMode::Update);
}

// Null is ignored. The area is added before removal so the old highlight gets repainted.
void Score::deselect(EngravingItem* item)
{
    if (!item) {
        return;
    }
    addRefresh(selectPageRect(item));
    m_selection.remove(item);
    setSelectionChanged(true);
    m_selection.update();
}

void Score::select(EngravingItem* item, SelectType type, staff_idx_t staffIdx)
{
    select(std::vector<EngravingItem*> { item }, type, staffIdx);
}

// Each item is applied in turn with the same type and staff; accessibility focus moves once, after
// the last item.
void Score::select(const std::vector<EngravingItem*>& items, SelectType type, staff_idx_t staffIdx)
{
    for (EngravingItem* e : items) {
        doSelect(e, type, staffIdx);
    }
    focusSelectedAccessible();
}

// The debug log accepts a null item, since SINGLE uses null to clear. Every branch, REPLACE
// included, marks the selection as changed.
void Score::doSelect(EngravingItem* e, SelectType type, staff_idx_t staffIdx)
{
    if (Quenor::debugMode) {
        LOGD("select element <%s> type %d(state %d) staff %zu", e ? e->typeName() : "", int(type),
             int(m_selection.state()), e ? e->staffIdx() : size_t(-1));
    }
    switch (type) {
    case SelectType::ADD:
        selectAdd(e);
        break;
    case SelectType::RANGE:
        selectRange(e, staffIdx);
        break;
    case SelectType::SINGLE:
        selectSingle(e, staffIdx);
        break;
    case SelectType::REPLACE:
        // Resolved into a clear and an add by the notation's controller before it gets here.
        break;
    }
    setSelectionChanged(true);
}

// Clears the selection and selects e alone. Null leaves nothing selected and repaints everything.
// A measure is handed on as a RANGE over its covering measure on staffIdx, and returns before the
// state is set here.
void Score::selectSingle(EngravingItem* e, staff_idx_t staffIdx)
{
    SelState selState = m_selection.state();
    m_selection.deselectAll();
    if (!e) {
        selState = SelState::NONE;
        setUpdateAll();
    } else {
        if (e->isMeasure()) {
            doSelect(selectCovering(e), SelectType::RANGE, staffIdx);
            return;
        }
        addRefresh(selectPageRect(e));
        m_selection.add(e);
        // Note input goes on from what was selected.
        m_inputState.setTrack(e->track());
        if (e->isChordRest()) {
            m_inputState.setSegment(static_cast<ChordRest*>(e)->segment());
        }
        selState = SelState::LIST;
    }
    // Active segment and track are reset for every single selection; range paths set their own.
    m_selection.setActiveSegment(nullptr);
    m_selection.setActiveTrack(0);
    m_selection.setState(selState);
}

// Adds e to a list. While a range is active, the call becomes a single selection of e, so null
// clears it. A measure starts an all-staff range only when nothing is selected, and is ignored if
// a list exists. Items already listed are not added again.
void Score::selectAdd(EngravingItem* e)
{
    SelState selState = m_selection.state();

    if (m_selection.isRange()) {
        doSelect(e, SelectType::SINGLE, 0);
        return;
    }
    if (!e) {
        return;
    }
    if (e->isMeasure()) {
        Measure* m = selectCovering(e);
        if (m_selection.isNone()) {
            Segment* start = m->tick2segment(m->tick(), SegmentType::ChordRest);
            // The last measure gets a null end, which runs the range to the score's end.
            Segment* end = (m == lastMeasureMM()) ? nullptr : m->last();
            m_selection.setRange(start, end, 0, nstaves());
            setUpdateAll();
            m_selection.updateSelectedElements();
            selState = SelState::RANGE;
        }
    } else if (!m_selection.contains(e)) {
        addRefresh(selectPageRect(e));
        m_selection.add(e);
        selState = SelState::LIST;
    }
    m_selection.setState(selState);
}

// Order matters here. A one-item list first tries similar-item selection, then growing into a
// range. Next come measures, then extension of an existing range. Items that are not
// chord/rest-like become single selections, and a chord/rest finally starts a one-staff range over
// its duration.
void Score::selectRange(EngravingItem* e, staff_idx_t staffIdx)
{
    if (!e) {
        return;
    }
    if (m_selection.isList() && m_selection.elements().size() == 1) {
        // Similar-item selection is tried only for items other than notes, rests, chords, measures
        // and boxes.
        if (!e->isMeasure() && !e->isChord() && !e->isBox() && !selectIsChordRestKind(e)) {
            if (trySelectSimilarInRange(e)) {
                return;
            }
        }
        if (tryExtendSingleSelectionToRange(e, staffIdx)) {
            return;
        }
    }

    if (e->isMeasure()) {
        Measure* m = selectCovering(e);
        Segment* start = m->first(SegmentType::ChordRest);
        Segment* end = (m == lastMeasureMM()) ? nullptr : m->last();
        const Fraction tick = m->tick();
        // One past the measure: a measure at 1920 lasting 1920 ticks gives 3840.
        const Fraction etick = tick + m->ticks();
        if (m_selection.isNone()) {
            m_selection.setRange(start, end, staffIdx, staffIdx + 1);
        } else if (m_selection.isRange()) {
            m_selection.extendRangeSelection(start, end, staffIdx, tick, etick);
        } else {
            m_selection.deselectAll();
            m_selection.setRange(start, end, staffIdx, staffIdx + 1);
        }
        m_selection.updateSelectedElements();
        // The first track of staffIdx at four tracks per staff; for example, staff 2 gives track
        // 8.
        m_selection.setActiveTrack(staffIdx * 4);
        return;
    }

    if (m_selection.isRange()) {
        if (Segment* start = selectStartSegmentOf(this, e)) {
            // The current end is the fallback. A null end, or an item with no staff, skips
            // extension and falls through to the steps below.
            Segment* end = findElementEndSegment(this, e, m_selection.endSegment());
            if (end && e->staffIdx() != orva::nidx) {
                m_selection.extendRangeSelection(start, end, e->staffIdx(), start->tick(), end->tick());
                m_selection.updateSelectedElements();
                m_selection.setActiveTrack(e->track());
                return;
            }
        }
    }

    // No range step applied, so a non-chord/rest item replaces the selection as a single item.
    if (!selectIsChordRestKind(e)) {
        doSelect(e, SelectType::SINGLE, staffIdx);
        return;
    }

    if (!m_selection.isNone()) {
        m_selection.deselectAll();
    }
    ChordRest* cr = selectChordRestOf(e);
    if (!cr) {
        return;
    }
    Segment* seg = selectSegmentOf(cr);
    // A range from the chord/rest's segment to the first segment after its end, on its own staff
    // only.
    m_selection.setRange(seg, selectNextSegmentAfterCR(cr, kSelectRangeEndMask), cr->staffIdx(), cr->staffIdx() + 1);
    m_selection.updateSelectedElements();
    m_selection.setActiveTrack(cr->track());
}

// Turns a one-item list into a range covering that item and newElement. Returning false leaves the
// selection untouched. The start is the earlier of the two starts and the end the later of the two
// ends.
bool Score::tryExtendSingleSelectionToRange(EngravingItem* newElement, staff_idx_t staffIdx)
{
    EngravingItem* el = m_selection.element();
    if (!el || !newElement) {
        return false;
    }
    Segment* s = selectStartSegmentOf(this, el);
    if (!s) {
        return false;
    }
    Segment* e = findElementEndSegment(this, el, s);
    if (el->staffIdx() == orva::nidx) {
        return false;
    }
    const staff_idx_t elStaff = el->staffIdx();
    track_idx_t activeTrack = newElement->track();
    bool startIsActive = false;
    staff_idx_t firstStaff = 0;
    staff_idx_t lastStaff = 0;

    if (newElement->isMeasure()) {
        Measure* m = selectCovering(newElement);
        // A measure before the old item moves the start back to it, and the start becomes the
        // active side.
        if (m->tick() < s->tick()) {
            s = m->first(SegmentType::ChordRest);
            startIsActive = true;
        }
        // The last measure runs to the score's end. Otherwise the end moves to the measure's last
        // segment only when the old end lies before the measure's end tick.
        if (m == lastMeasureMM()) {
            e = nullptr;
        } else if (e && e->tick() < m->endTick()) {
            e = m->last();
        }
        // Staves span both; for example, the old item on staff 3 and staffIdx 1 give staves 1 to
        // 3, with an exclusive bound of 4.
        firstStaff = std::min(elStaff, staffIdx);
        lastStaff = std::max(staffIdx + 1, elStaff + 1);
        activeTrack = staffIdx * 4;
    } else {
        Segment* s2 = selectStartSegmentOf(this, newElement);
        if (s2 && s2->tick() < s->tick()) {
            s = s2;
            startIsActive = true;
        }
        // newElement's start serves as its fallback end and may be null.
        Segment* e2 = findElementEndSegment(this, newElement, s2);
        if (e) {
            // A null end stands for the end of the score.
            if (!e2 || e2->tick() > e->tick()) {
                e = e2;
            }
        }
        const staff_idx_t newStaff = newElement->staffIdx();
        firstStaff = std::min(elStaff, newStaff);
        lastStaff = std::max(elStaff, newStaff) + 1;
    }

    m_selection.setRange(s, e, firstStaff, lastStaff);
    m_selection.updateSelectedElements();
    m_selection.setActiveTrack(activeTrack);
    // The active segment is the start if the start moved earlier, and the end otherwise.
    m_selection.setActiveSegment(startIsActive ? s : e);
    return true;
}

void Score::switchToPageMode()
{
    // Layout of a whole score runs from the update of the command that changed it.
    if (layoutMode() != LayoutMode::PAGE) {
        setLayoutMode(LayoutMode::PAGE);
        doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    }
}

// Two range steps: the first measure on staff 0 starts a range, and the last measure on the bottom
// staff widens it over all staves.
void Score::cmdSelectAll()
{
    if (!first()) {
        return;
    }
    m_selection.deselectAll();
    Measure* firstM = firstMeasureMM();
    Measure* lastM = lastMeasureMM();
    if (!firstM || !lastM) {
        return;
    }
    selectRange(firstM, 0);
    // With no staves, nstaves() - 1 would wrap the unsigned index, so 0 is used instead.
    selectRange(lastM, nstaves() > 0 ? nstaves() - 1 : 0);
    setUpdateAll();
}

// Widens the selection to the section around its start segment: back to just after the previous
// section break, and forward to the next break or the last measure base.
void Score::cmdSelectSection()
{
    Segment* startSeg = m_selection.startSegment();
    if (!startSeg) {
        return;
    }
    MeasureBase* m = startSeg->measure();
    if (!m) {
        return;
    }
    MeasureBase* sectionStart = m;
    // Stops where the previous measure base carries a break, since that break closes the section
    // before.
    while (sectionStart->prev() && !sectionStart->prev()->sectionBreak()) {
        sectionStart = sectionStart->prev();
    }
    MeasureBase* sectionEnd = m;
    while (!sectionEnd->sectionBreak() && sectionEnd->next()) {
        sectionEnd = sectionEnd->next();
    }
    // Sections may begin or end on frames, so each bound moves forward to the first real measure.
    auto firstMeasureFrom = [](MeasureBase* mb) -> Measure* {
        while (mb && !mb->isMeasure()) {
            mb = mb->next();
        }
        return static_cast<Measure*>(mb);
    };
    Measure* startM = firstMeasureFrom(sectionStart);
    Measure* endM = firstMeasureFrom(sectionEnd);
    if (!startM || !endM) {
        return;
    }
    // Runs across all staves, from the first segment of the start measure to the last segment of
    // the end measure.
    m_selection.setRange(startM->first(), endM->last(), 0, nstaves());
    setUpdateAll();
    // The command's update gathers a range again; until it runs, gather here.
    m_selection.updateSelectedElements();
}

// Clears the selection, then collects, page by page, the items whose page rectangles lie wholly
// inside the lasso. Measures and items flagged as not selectable are skipped. Each page's hits
// arrive in one ADD call; lassoSelectEnd then settles the state.
void Score::lassoSelect(const orva::RectF& bbox)
{
    select(nullptr, SelectType::SINGLE, 0);

    auto fin = [](double v) { return std::isfinite(v) ? v : 0.0; };
    double x = fin(bbox.x());
    double y = fin(bbox.y());
    double w = fin(bbox.width());
    double h = fin(bbox.height());
    // A rectangle dragged up or left has a negative size and is flipped: x 100 with w -40 becomes
    // x 60 with w 40.
    if (w < 0.0) {
        x += w;
        w = -w;
    }
    if (h < 0.0) {
        y += h;
        h = -h;
    }
    const orva::RectF lasso(x, y, w, h);

    for (Page* page : pages()) {
        // Shifting by minus the page position puts the lasso in the page's own coordinates.
        const orva::RectF r = lasso.translated(-page->pos());
        const orva::RectF pageBox = page->ldata()->bbox();
        if (pageBox.right() < r.left()) {
            continue;
        }
        if (r.right() < pageBox.left()) {
            // Pages lie left to right: none after this one can meet the lasso.
            break;
        }
        std::vector<EngravingItem*> caught;
        for (EngravingItem* e : page->items(r)) {
            if (e->isMeasure() || e->flag(ElementFlag::NOT_SELECTABLE)) {
                continue;
            }
            if (r.contains(selectPageRect(e))) {
                caught.push_back(e);
            }
        }
        if (!caught.empty()) {
            select(caught, SelectType::ADD, 0);
        }
    }
}

// An empty result clears the state. Otherwise, if notes or rests were caught, the list is turned
// into a range from their earliest segment to the segment after the latest chord/rest, over the
// staves they span.
void Score::lassoSelectEnd()
{
    if (m_selection.elements().empty()) {
        m_selection.setState(SelState::NONE);
        setUpdateAll();
        return;
    }
    m_selection.setState(SelState::LIST);

    Segment* startSegment = nullptr;
    ChordRest* lastCR = nullptr;
    Segment* lastSegment = nullptr;
    staff_idx_t minStaff = orva::nidx;
    staff_idx_t maxStaff = 0;
    size_t count = 0;
    for (EngravingItem* e : m_selection.elements()) {
        // Only notes and rests shape the range; other caught items are skipped here.
        ChordRest* cr = nullptr;
        if (e->isNote()) {
            cr = static_cast<Note*>(e)->chord();
        } else if (e->isRest()) {
            cr = static_cast<ChordRest*>(e);
        }
        Segment* seg = cr ? selectSegmentOf(cr) : nullptr;
        if (!seg) {
            continue;
        }
        if (!startSegment || *seg < *startSegment) {
            startSegment = seg;
        }
        // lastCR belongs to the latest segment; the range closes after its end, not at its start.
        if (!lastSegment || *seg > *lastSegment) {
            lastSegment = seg;
            lastCR = cr;
        }
        minStaff = std::min(minStaff, cr->staffIdx());
        maxStaff = std::max(maxStaff, cr->staffIdx());
        ++count;
    }
    if (count > 0) {
        m_selection.setRange(startSegment, selectNextSegmentAfterCR(lastCR, kSelectRangeEndMask), minStaff, maxStaff + 1);
        m_selection.updateSelectedElements();
    }
    setUpdateAll();
}

// A range-click between two items of one type selects all items like e between their ticks, on the
// staves they span, and keeps only their track when they share one. Returns false, leaving the
// selection, when the types differ, either item lacks a staff, or there is no start segment.
bool Score::trySelectSimilarInRange(EngravingItem* e)
{
    EngravingItem* el = m_selection.element();
    if (!el || !e || el->type() != e->type()) {
        return false;
    }
    if (el->staffIdx() == orva::nidx || e->staffIdx() == orva::nidx) {
        return false;
    }
    const Fraction t1 = std::min(el->tick(), e->tick());
    const Fraction t2 = std::max(el->tick(), e->tick());
    Segment* s1 = tick2segmentMM(t1, true, SegmentType::ChordRest);
    Segment* s2 = tick2segmentMM(t2, true, SegmentType::ChordRest);
    // The end is the chord/rest segment after the later tick, so items at that tick are included;
    // a null end runs to the end of the score.
    Segment* endSeg = s2 ? s2->next1MM(SegmentType::ChordRest) : nullptr;
    if (!s1) {
        return false;
    }
    const staff_idx_t staffStart = std::min(el->staffIdx(), e->staffIdx());
    const staff_idx_t staffEnd = std::max(el->staffIdx(), e->staffIdx()) + 1;
    m_selection.setRange(s1, endSeg, staffStart, staffEnd);
    // The range is set first because selectSimilarInRange reads its staves and scans its segments.
    selectSimilarInRange(e);

    if (el->track() == e->track()) {
        // The loop works on a copy, since remove changes the list.
        const std::vector<EngravingItem*> selected = m_selection.elements();
        for (EngravingItem* item : selected) {
            if (item->track() != e->track()) {
                m_selection.remove(item);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Select similar
// ---------------------------------------------------------------------------

void Score::collectMatch(ElementPattern* p, EngravingItem* e)
{
    if (!p || !e) {
        return;
    }
    // A type of 0 matches any type.
    if (p->type != 0 && static_cast<int>(e->type()) != p->type) {
        return;
    }
    if (p->type == static_cast<int>(ElementType::NOTE)) {
        // A negative subtype asks for grace notes; otherwise ordinary notes of one head group.
        const Chord* chord = static_cast<Note*>(e)->chord();
        const bool grace = chord && chord->isGrace();
        if (p->subtype < 0) {
            if (!grace) {
                return;
            }
        } else if (grace || e->subtype() != p->subtype) {
            return;
        }
    } else if (p->subtypeValid && e->subtype() != p->subtype) {
        return;
    }
    // A staffStart of nidx means any staff; otherwise staffEnd is exclusive.
    if (p->staffStart != orva::nidx && (e->staffIdx() < p->staffStart || e->staffIdx() >= p->staffEnd)) {
        return;
    }
    if (p->voice != orva::nidx && e->voice() != p->voice) {
        return;
    }
    // The nearest System among the parents must be the pattern's; an item with no System parent
    // passes.
    if (p->system) {
        for (const EngravingObject* o = e->parent(); o; o = o->parent()) {
            if (o->isSystem()) {
                if (static_cast<const System*>(o) != p->system) {
                    return;
                }
                break;
            }
        }
    }
    // A duration whose numerator and denominator add up to zero counts as unset, so rests of any
    // length match; otherwise a rest must last exactly durationTicks.
    const bool anyDuration = p->durationTicks.numerator() + p->durationTicks.denominator() == 0;
    if (e->isRest() && !anyDuration && static_cast<Rest*>(e)->actualTicks() != p->durationTicks) {
        return;
    }
    // An item with no measure fails a measure filter, unless it is a spanner segment whose spanner
    // starts in that measure.
    if (p->measure) {
        const Measure* m = e->findMeasure();
        if (!m && e->isSpannerSegment()) {
            // The measure where the spanner starts.
            const Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
            m = (sp && sp->score()) ? sp->score()->tick2measure(sp->tick()) : nullptr;
        }
        if (m != p->measure) {
            return;
        }
    }
    // A zero denominator leaves the beat unset.
    if (p->beat.denominator() != 0 && e->beat() != p->beat) {
        return;
    }
    p->el.push_back(e);
}

// Selects every item in e's score that is like e: same type, the same grace or head group for
// notes, and the same subtype for chord symbols and hairpin segments. With sameStaff, only e's
// staff counts. The old selection is cleared and the matches are added as one list.
void Score::selectSimilar(EngravingItem* e, bool sameStaff)
{
    ElementPattern pattern;
    pattern.type = static_cast<int>(e->type());
    if (e->isNote()) {
        const Chord* chord = static_cast<Note*>(e)->chord();
        pattern.subtype = (chord && chord->isGrace()) ? -1 : e->subtype();
    } else if (e->isHarmony() || e->type() == ElementType::HAIRPIN_SEGMENT) {
        pattern.subtype = e->subtype();
        pattern.subtypeValid = true;
    }
    if (sameStaff) {
        pattern.staffStart = e->staffIdx();
        pattern.staffEnd = e->staffIdx() + 1;
    }
    Score* score = e->score() ? e->score() : this;
    score->scanElements([&pattern](EngravingItem* item) { collectMatch(&pattern, item); });

    select(nullptr, SelectType::SINGLE, 0);
    select(pattern.el, SelectType::ADD, 0);
}

// Like selectSimilar, but limited to the current range: its staves bound the pattern, and only its
// segments and selected lines are scanned.
void Score::selectSimilarInRange(EngravingItem* e)
{
    ElementPattern pattern;
    pattern.type = static_cast<int>(e->type());
    pattern.staffStart = m_selection.staffStart();
    pattern.staffEnd = m_selection.staffEnd();
    if (e->isNote()) {
        const Chord* chord = static_cast<Note*>(e)->chord();
        pattern.subtype = (chord && chord->isGrace()) ? -1 : e->subtype();
        pattern.subtypeValid = true;
    } else if (e->isHarmony() || e->type() == ElementType::HAIRPIN_SEGMENT) {
        pattern.subtype = e->subtype();
        pattern.subtypeValid = true;
    }
    scanElementsInRange([&pattern](EngravingItem* item) { collectMatch(&pattern, item); });

    select(nullptr, SelectType::SINGLE, 0);
    select(pattern.el, SelectType::ADD, 0);
}

// Visits each segment from start up to, but not including, end; a null end means through the last
// segment. Lines among the selected elements are visited afterwards.
void Score::scanElementsInRange(std::function<void(EngravingItem*)> func)
{
    Segment* start = m_selection.startSegment();
    Segment* end = m_selection.endSegment();
    for (Segment* s = start; s && s != end; s = s->next1()) {
        s->scanElements(func);
        // A multi-measure rest stands for the measure it starts at.
        Measure* m = s->measure();
        if (m && s == m->first() && m->mmRest()) {
            m->mmRest()->scanElements(func);
        }
    }
    // Selected lines are visited whole, once per line.
    std::set<Spanner*> visited;
    for (EngravingItem* e : m_selection.elements()) {
        if (!e->isSpannerSegment()) {
            continue;
        }
        Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
        // insert returns false for a spanner already seen, so each line is scanned once even when
        // several of its segments are selected.
        if (!sp || !visited.insert(sp).second) {
            continue;
        }
        for (SpannerSegment* seg : sp->spannerSegments()) {
            seg->scanElements(func);
        }
    }
}

// Every score of the master, or this one alone if there is no master, regathers the items of an
// unlocked range selection, so the range follows the edited music; list selections are left as
// they are.
void Score::update()
{
    const MasterScore* master = masterScore();
    const std::vector<Score*> scores = master ? master->scoreList() : std::vector<Score*> { this };
    for (Score* s : scores) {
        Selection& sel = s->selection();
        if (sel.isRange() && !sel.isLocked()) {
            sel.updateSelectedElements();
        }
    }
}
