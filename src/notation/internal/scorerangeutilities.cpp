/*
 * Computes the canvas rectangles that frame a range selection. splitRangeBySections cuts the
 * segment range into one section per system by walking the visible segments. For each section,
 * boundingArea finds the first and last shown staff of that system within the staff range. It
 * builds a rectangle from the section's segment positions and staff boxes, pads it vertically and
 * moves it by the page offset. A section with no shown staff in range gets no rectangle, so the
 * result can have fewer entries than there are sections.
 */
#include "scorerangeutilities.h"

#include <cmath>

#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"

#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {

// All bits set, the largest size_t, returned when no shown staff is found.
constexpr size_t kNoStaff = static_cast<size_t>(-1);


// Null when the segment or its measure is missing; otherwise the measure's parent cast to System.
System* systemOf(const Segment* s)
{
    const Measure* m = s ? s->measure() : nullptr;
    return m ? itemCast<System>(m->parent()) : nullptr;
}
}

std::vector<ScoreRangeUtilities::RangeSection> ScoreRangeUtilities::splitRangeBySections(const Segment* startSegment,
                                                                                         const Segment* endSegment)
{
    std::vector<RangeSection> sections;
    if (!startSegment || startSegment == endSegment || !endSegment) {
        return sections;
    }
    // Walking stops at the end segment or at the first segment whose tick reaches endTick.
    // Example: segments at ticks 0, 480 and 960 on one system, end segment at 960: 0 goes to 480,
    // then 960 is not below endTick, so one section {0 to 480} is pushed and the walk ends. The
    // end segment itself is not included.
    const Fraction endTick = endSegment->tick();
    const Segment* sectionStart = startSegment;
    const Segment* seg = startSegment;
    while (seg && seg != endSegment && seg->tick() < endTick) {
        System* system = systemOf(seg);
        const Segment* next = seg->next1MMenabled();
        // Invisible segments are skipped, so a section never ends on one.
        while (next && !next->visible()) {
            next = next->next1MMenabled();
        }
        // The score ran out: the open section ends at the current segment.
        if (!next) {
            sections.push_back({ system, sectionStart, seg });
            return sections;
        }
        System* nextSystem = systemOf(next);
        // When the next segment's measure has no system as parent, the system of the measure from
        // coveringMMRestOrThis is used instead.
        if (!nextSystem && next->measure()) {
            const Measure* covering = const_cast<Segment*>(next)->measure()->coveringMMRestOrThis();
            nextSystem = covering ? itemCast<System>(covering->parent()) : nullptr;
        }
        // No system at all: the open section is dropped and only the closed ones are returned.
        if (!nextSystem) {
            return sections;
        }
        if (nextSystem == system && next->tick() < endTick) {
            seg = next;
            continue;
        }
        sections.push_back({ system, sectionStart, seg });
        sectionStart = next;
        seg = next;
    }
    return sections;
}

size_t ScoreRangeUtilities::firstVisibleStaffIdx(const Score* score, const System* system, size_t startStaffIndex)
{
    if (!score || !system) {
        return kNoStaff;
    }
    // startStaffIndex is inclusive; the scan goes downwards through the staves.
    for (size_t i = startStaffIndex; i < score->nstaves(); ++i) {
        const SysStaff* ss = system->staff(i);
        if (ss && ss->show()) {
            return i;
        }
    }
    return kNoStaff;
}

size_t ScoreRangeUtilities::lastVisibleStaffIdx(const Score* score, const System* system, size_t endStaffIndex)
{
    if (!score || !system) {
        return kNoStaff;
    }
    // endStaffIndex is exclusive and clamped to the staff count; the post-decrement counts from
    // one below it down to 0 without wrapping.
    for (size_t i = std::min(endStaffIndex, score->nstaves()); i-- > 0;) {
        const SysStaff* ss = system->staff(i);
        if (ss && ss->show()) {
            return i;
        }
    }
    return kNoStaff;
}

std::vector<orva::RectF> ScoreRangeUtilities::boundingArea(const Score* score, const Segment* startSegment,
                                                           const Segment* endSegment, size_t startStaffIndex,
                                                           size_t endStaffIndex)
{
    std::vector<orva::RectF> result;
    if (!score || !startSegment || !endSegment || startSegment->tick() > endSegment->tick()) {
        return result;
    }
    const std::vector<RangeSection> sections = splitRangeBySections(startSegment, endSegment);
    result.reserve(sections.size());
    for (const RangeSection& section : sections) {
        const System* system = section.system;
        const size_t topIdx = firstVisibleStaffIdx(score, system, startStaffIndex);
        const size_t bottomIdx = lastVisibleStaffIdx(score, system, endStaffIndex);
        if (topIdx == kNoStaff || bottomIdx == kNoStaff) {
            continue;
        }
        const SysStaff* top = system->staff(topIdx);
        const SysStaff* bottom = system->staff(bottomIdx);
        const Staff* topStaff = score->staff(topIdx);
        if (!top || !bottom || !topStaff) {
            continue;
        }
        // Staves shorter than four spaces are padded by half the shortfall. Example: spatium 25
        // gives minH 100; a top staff of height 40 moves the top up by 30, and a bottom staff of
        // height 40 grows by 30.
        const double sp = topStaff->spatium(Fraction(0, 1));
        const double minH = 4.0 * sp;
        const double topH = top->bbox().height();
        const double topExtension = topH < minH ? -(minH - topH) / 2.0 : 0.0;
        double bottomHeight = bottom->bbox().height();
        if (bottomHeight < minH) {
            bottomHeight += (minH - bottomHeight) / 2.0;
        }
        // A further half space, cut to a whole number and taken at the range's start tick, is
        // added above and below.
        const double half = std::trunc(topStaff->spatium(startSegment->tick()) * 0.5);

        const Segment* s1 = section.startSegment;
        const Segment* s2 = section.endSegment;
        double left = s1->pagePos().x();
        // A section that starts on its measure's first enabled segment extends left to the
        // measure's start.
        if (s1->measure() && s1->measure()->firstEnabled() == s1) {
            left = s1->measure()->pagePos().x();
        }
        const orva::RectF s2box = s2->ldata()->bbox();
        const double right = s2->pagePos().x() + s2box.x() + s2box.width();
        const double y1 = top->y() + topExtension + s1->pagePos().y() - half;
        const double y2 = bottom->y() + bottomHeight + s2->pagePos().y() + half;

        orva::PointF pageOffset;
        // The system's parent is taken as the page; its position plus offset turns page
        // coordinates into canvas coordinates.
        if (const EngravingItem* page = system->parentItem()) {
            pageOffset = page->pos() + page->offset();
        }
        result.emplace_back(finiteOrZero(left + pageOffset.x()), finiteOrZero(y1 + pageOffset.y()),
                            finiteOrZero(right - left), finiteOrZero(y2 - y1));
    }
    return result;
}
