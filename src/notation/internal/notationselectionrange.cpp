/*
 * Answers questions about a range selection by reading the score's Selection live through
 * IGetScore. Without a score it gives staff 0, tick -1 and null segments. It maps the start and
 * end segments onto laid-out, enabled segments in multi-measure-rest order, so they can be used
 * with the visible layout. boundingArea hands those segments and staff indices to
 * ScoreRangeUtilities, and containsPoint tests against its rectangles. containsItem checks a
 * half-open tick window and then a staff or track window.
 */
#include "notationselectionrange.h"

#include <algorithm>
#include <cmath>

#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"

#include "scorerangeutilities.h"

#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {

// a <= b on unreduced fractions, by cross-multiplying.
bool lessOrEqual(const Fraction& a, const Fraction& b)
{
    // Using 64-bit products keeps large numerators and denominators from overflowing an int, for
    // example 100000 × 100000.
    return int64_t(a.numerator()) * b.denominator() <= int64_t(b.numerator()) * a.denominator();
}

bool lessThan(const Fraction& a, const Fraction& b)
{
    return int64_t(a.numerator()) * b.denominator() < int64_t(b.numerator()) * a.denominator();
}

}

NotationSelectionRange::NotationSelectionRange(const IGetScore* getScore)
    : m_getScore(getScore)
{
}

Score* NotationSelectionRange::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

const Selection* NotationSelectionRange::scoreSelection() const
{
    const Score* s = score();
    return s ? &s->selection() : nullptr;
}

size_t NotationSelectionRange::startStaffIndex() const
{
    const Selection* sel = scoreSelection();
    return sel ? sel->staffStart() : 0;
}

size_t NotationSelectionRange::endStaffIndex() const
{
    const Selection* sel = scoreSelection();
    return sel ? sel->staffEnd() : 0;
}

Fraction NotationSelectionRange::startTick() const
{
    const Selection* sel = scoreSelection();
    // The value -1/1 stands for "no score", because a real tick is never below zero.
    return sel ? sel->tickStart() : Fraction(-1, 1);
}

Fraction NotationSelectionRange::endTick() const
{
    const Selection* sel = scoreSelection();
    return sel ? sel->tickEnd() : Fraction(-1, 1);
}

Segment* NotationSelectionRange::rangeStartSegment() const
{
    const Selection* sel = scoreSelection();
    Segment* seg = sel ? sel->startSegment() : nullptr;
    if (!seg) {
        return nullptr;
    }
    // A disabled start segment gives way to the next enabled segment in multi-measure-rest order,
    // or to null if there is none.
    if (!seg->enabled()) {
        seg = seg->next1MMenabled();
        if (!seg) {
            return nullptr;
        }
    }
    Measure* m = seg->measure();
    // A segment whose measure has a parent is already laid out and is used as it is.
    if (!m || m->parent()) {
        return seg;
    }
    // Hidden under a multi-measure rest or not laid out: the measure that covers it.
    Measure* covering = m->coveringMMRestOrThis();
    if (!covering) {
        return nullptr;
    }
    // The covering measure's first ChordRest segment becomes the visible start.
    return covering->first(SegmentType::ChordRest);
}

Segment* NotationSelectionRange::rangeEndSegment() const
{
    const Selection* sel = scoreSelection();
    Segment* seg = sel ? sel->endSegment() : nullptr;
    // The end segment may be null, meaning the range runs to the end; in that case the score's
    // last multi-measure-rest segment is used.
    if (seg && seg->enabled()) {
        return seg;
    }
    if (seg) {
        if (Segment* next = seg->next1MMenabled()) {
            return next;
        }
    }
    const Score* s = score();
    return s ? s->lastSegmentMM() : nullptr;
}

std::pair<Measure*, Measure*> NotationSelectionRange::measureRange() const
{
    const Selection* sel = scoreSelection();
    if (!sel || !sel->isRange()) {
        return { nullptr, nullptr };
    }
    MeasureBase* first = sel->startMeasureBase();
    MeasureBase* last = sel->endMeasureBase();
    // A frame or any other non-measure base maps to null on its side of the pair.
    return { first && first->isMeasure() ? itemCast<Measure>(first) : nullptr, last && last->isMeasure() ? itemCast<Measure>(last) : nullptr };
}

std::vector<Part*> NotationSelectionRange::selectedParts() const
{
    std::vector<Part*> parts;
    const Selection* sel = scoreSelection();
    const Score* s = score();
    if (!sel || !s || !sel->isRange()) {
        return parts;
    }
    // Staves are taken from staffStart up to but not including staffEnd. Indices past nstaves are
    // skipped, and a part with two selected staves is pushed twice.
    for (size_t i = sel->staffStart(); i < sel->staffEnd(); ++i) {
        const Staff* st = i < s->nstaves() ? s->staff(i) : nullptr;
        if (st && st->part()) {
            parts.push_back(st->part());
        }
    }
    return parts;
}

std::vector<orva::RectF> NotationSelectionRange::boundingArea() const
{
    return ScoreRangeUtilities::boundingArea(score(), rangeStartSegment(), rangeEndSegment(), startStaffIndex(),
                                             endStaffIndex());
}

bool NotationSelectionRange::containsPoint(const orva::PointF& point) const
{
    for (const orva::RectF& r : boundingArea()) {
        if (r.contains(point)) {
            return true;
        }
    }
    return false;
}

bool NotationSelectionRange::containsItem(const EngravingItem* item, size_t staffIdx) const
{
    if (!item) {
        return false;
    }
    const Fraction tick = item->tick();
    // Ticks form a half-open window: with start 0/1 and end 4/1, tick 4/1 is outside.
    if (!lessOrEqual(startTick(), tick) || !lessThan(tick, endTick())) {
        return false;
    }
    if (!item->isMeasure()) {
        const size_t track = item->track();
        // Non-measure items are checked by track, at four tracks per staff, so staves 2 to 4 cover
        // tracks 8 to 15.
        return startStaffIndex() * 4 <= track && track < endStaffIndex() * 4;
    }
    // For a measure, a staffIdx of size_t(-1) means any staff; otherwise staffIdx must fall in the
    // staff window.
    if (staffIdx == static_cast<size_t>(-1)) {
        return true;
    }
    return startStaffIndex() <= staffIdx && staffIdx < endStaffIndex();
}

bool NotationSelectionRange::containsMultiNoteChords() const
{
    const Selection* sel = scoreSelection();
    return sel && sel->rangeContainsMultiNoteChords();
}
