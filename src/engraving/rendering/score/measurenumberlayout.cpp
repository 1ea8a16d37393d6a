// Layout of measure numbers and multi-measure-rest ranges: text items of a measure placed
// against its bar lines or centred over its content.

#include "measurenumberlayout.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"

#include "measurelayout.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace measurenumberlayout_detail {
// Between a measure number and a bar line of the staff, in staff spaces.
constexpr double kNumberBarLineClearance = 0.25;
// On a one-line staff a measure number stands this far above or below the line, as if the
// staff had the height of its notes' reach.
constexpr double kOneLineStaffNumberReach = 2.0;

const Measure* measureOf(const EngravingItem* item)
{
    const EngravingObject* p = item->explicitParent();
    return (p && p->isMeasure()) ? static_cast<const Measure*>(p) : nullptr;
}
}

// Resets the position before the text layout so that the bounding box is taken at the origin. It
// then sets only y; x is left to the callers. The staff is looked up by effective staff index,
// bounds-checked against the score, and falls back to item->staff() only when placed below.
void MeasureNumberLayout::layoutMeasureNumberBase(const MeasureNumberBase* item, MeasureNumberBase::LayoutData* ldata)
{
    ldata->setPos(PointF());
    TextLayout::layoutBaseTextBase1(item, ldata);
    const double sp = item->spatium();
    const Score* score = item->score();
    const staff_idx_t idx = item->effectiveStaffIdx();
    const Staff* staff = (score && idx < score->nstaves()) ? score->staff(idx) : nullptr;
    const Fraction tick = item->tick();
    // Below the staff, y is the text box height plus the staff depth. For example, with a staff
    // height of 7.0 and a box height of 2.0, y is 9.0. A one-line staff counts as 2 spaces deep,
    // so with a space of 1.75 its depth is 3.5.
    if (item->placeBelow()) {
        double below = 0.0;
        if (staff) {
            below = staff->lines(tick) == 1 ? measurenumberlayout_detail::kOneLineStaffNumberReach * sp : staff->staffHeight(tick);
        } else if (item->staff()) {
            below = item->staff()->staffHeight(tick);
        }
        ldata->setPosY(ldata->bbox().height() + below);
    } else {
        // Above the staff, the number sits at y 0. On a one-line staff it is lifted by 2 spaces,
        // -3.5 for a space of 1.75.
        ldata->setPosY((staff && staff->lines(tick) == 1) ? -measurenumberlayout_detail::kOneLineStaffNumberReach * sp : 0.0);
    }
    // While the offset still follows the style, this rewrites the item's own offset through
    // const_cast. The value is the style default scaled by the staff magnification at the tick, so
    // a default of (0,-2) at magnification 0.7 becomes (0,-1.4).
    if (item->isStyled(Pid::OFFSET) && item->staff()) {
        MeasureNumberBase* mutableItem = const_cast<MeasureNumberBase*>(item);
        mutableItem->setOffset(item->propertyDefault(Pid::OFFSET).value<PointF>() * item->staff()->staffMag(tick));
    }
}

namespace measurenumberlayout_detail {
// A segment counts only if its type has a bar-line bit and it is both enabled and visible. Hidden
// or disabled bar lines are passed over.
bool isBarLineSegment(const Segment* s)
{
    return hasAny(s->segmentType(), SegmentType::BarLineType) && s->enabled() && s->visible();
}

const BarLine* barLineIn(const Segment* s, track_idx_t track)
{
    // A null segment is accepted and gives null. Any element on the track that is not a bar line
    // also gives null.
    const EngravingItem* e = s ? s->element(track) : nullptr;
    return (e && e->type() == ElementType::BAR_LINE) ? static_cast<const BarLine*>(e) : nullptr;
}
}

// Returns null for an item whose parent is not a measure. Both searches stop as soon as a segment
// belongs to another system, so a number never takes its bar line from a neighbouring system.
const Segment* MeasureNumberLayout::refBarlineSegment(const MeasureNumber* item, bool alignToBarline, AlignH hPlacement)
{
    const Measure* m = measurenumberlayout_detail::measureOf(item);
    if (!m) {
        return nullptr;
    }
    const System* system = m->system();
    // For left or bar-aligned placement, the walk goes backward from the measure's first segment
    // while the tick stays at the measure start. The first bar line found may therefore be the
    // previous measure's end bar line or this measure's begin bar line.
    if (hPlacement == AlignH::LEFT || alignToBarline) {
        for (const Segment* s = m->first(); s && s->tick() == m->tick() && s->measure() && s->measure()->system() == system;
             s = s->prev1MMenabled()) {
            if (measurenumberlayout_detail::isBarLineSegment(s)) {
                return s;
            }
        }
        return nullptr;
    }
    // Otherwise the walk goes forward from the first chord-rest up to and including endTick. This
    // lets the measure's own end bar line, which sits at endTick, qualify.
    for (const Segment* s = m->first(SegmentType::ChordRest); s && s->tick() <= m->endTick() && s->measure()
         && s->measure()->system() == system; s = s->next1enabled()) {
        if (measurenumberlayout_detail::isBarLineSegment(s)) {
            return s;
        }
    }
    return nullptr;
}

void MeasureNumberLayout::layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, const LayoutContext& ctx)
{
    const MStyle& style = item->style();
    // The placement is forced to above before the base layout runs, because the base layout picks
    // its y from placeBelow().
    if (style.value(Sid::measureNumberPlacementMode).toInt() != static_cast<int>(MeasureNumberPlacement::ON_ALL_STAVES)) {
        const_cast<MeasureNumber*>(item)->setPlacement(PlacementV::ABOVE);
    }
    layoutMeasureNumberBase(item, ldata);

    const Measure* m = measurenumberlayout_detail::measureOf(item);
    if (!m) {
        return;
    }
    const bool align = style.value(Sid::measureNumberAlignToBarline).value<bool>();
    const auto hPlacement = static_cast<AlignH>(style.value(Sid::measureNumberHPlacement).toInt());
    const Segment* ref = refBarlineSegment(item, align, hPlacement);
    const BarLine* bar = measurenumberlayout_detail::barLineIn(ref, item->track());
    const double mx = m->pagePos().x();
    // barX is measured from the measure's page x. With no bar line found, both barX and barW are
    // 0.
    const double barX = bar ? bar->pagePos().x() - mx : 0.0;
    const double barW = bar ? bar->ldata()->bbox().width() : 0.0;
    double x = 0.0;
    if (align) {
        // k picks the point on the bar line. For a bar at 10.0 that is 0.5 wide, right gives 10.5,
        // centre gives 10.25 and left gives 10.0.
        const double k = hPlacement == AlignH::RIGHT ? 1.0 : (hPlacement == AlignH::HCENTER ? 0.5 : 0.0);
        x = bar ? barX + k * barW : 0.0;
    } else {
        const auto [start, end] = MeasureLayout::getMeasureStartEndPos(m, m->first(SegmentType::ChordRest), item->staffIdx(),
                                                                       false, false, ctx);
        if (hPlacement == AlignH::HCENTER) {
            x = (start + end) / 2.0;
        } else if (hPlacement == AlignH::RIGHT) {
            x = bar ? barX + barW : end;
        } else if (m->header()) {
            // When the measure has a header, a left-placed number starts at the first note or
            // rest. That segment's x is converted from system-relative to measure-relative by
            // subtracting the system's x.
            x = m->firstNoteRestSegmentX(false) - (m->system() ? m->system()->x() : 0.0);
        } else {
            x = bar ? barX : 0.0;
        }
    }
    // Turns the anchor x into a position for the text box. For a box spanning -0.2 to 1.8,
    // centring subtracts 0.8 and right placement subtracts 1.8.
    const RectF box = ldata->bbox();
    if (hPlacement == AlignH::LEFT) {
        x -= box.left();
    } else if (hPlacement == AlignH::HCENTER) {
        x -= (box.left() + box.right()) / 2.0;
    } else {
        x -= box.right();
    }
    ldata->setPosX(x);
    // This must run after setPosX, because the collision check reads the item's page position.
    checkBarlineCollisions(item, ref, hPlacement, ldata);
}

void MeasureNumberLayout::checkBarlineCollisions(const MeasureNumber* item, const Segment* ref, AlignH hPlacement,
                                                 MeasureNumber::LayoutData* ldata)
{
    // Keep a quarter space clear of a spanning bar line on the side the number leans to.
    if (hPlacement == AlignH::HCENTER || !item->autoplace() || !ref) {
        return;
    }
    const RectF box = ldata->bbox();
    const Measure* m = measurenumberlayout_detail::measureOf(item);
    const System* system = m ? m->system() : nullptr;
    staff_idx_t staffIdx = item->staffIdx();
    // A number above the staff is checked against the bar line of the previous visible staff. If
    // there is no visible staff above, there is nothing to check.
    if (item->placeAbove() && system) {
        const size_t prev = system->prevVisibleStaff(staffIdx);
        if (prev == orva::nidx) {
            return;
        }
        staffIdx = prev;
    }
    const Score* score = item->score();
    const Staff* staff = (score && staffIdx < score->nstaves()) ? score->staff(staffIdx) : nullptr;
    // A begin bar line is always checked. Other bar lines are checked only when that staff's bar
    // line spans staves.
    if (!staff || (ref->segmentType() != SegmentType::BeginBarLine && !staff->barLineSpan())) {
        return;
    }
    const BarLine* other = measurenumberlayout_detail::barLineIn(ref, staffIdx * kVoices);
    if (!other) {
        return;
    }
    const double c = measurenumberlayout_detail::kNumberBarLineClearance * item->spatium();
    const double pageX = item->pagePos().x();
    if (hPlacement == AlignH::RIGHT) {
        // Right-leaning numbers are only ever pulled left. For example, with the bar at 100,
        // box.right 3 and c 0.4375, the limit is 96.5625, so a pageX of 97 moves by -0.4375.
        const double limit = other->pagePos().x() - box.right() - c;
        if (pageX > limit) {
            ldata->move(PointF(limit - pageX, 0.0));
        }
    } else {
        // Left-leaning numbers are only ever pushed right, so the box's left edge clears the bar
        // line's right edge by c.
        const double limit = other->pagePos().x() + other->ldata()->bbox().width() - box.left() + c;
        if (pageX < limit) {
            ldata->move(PointF(limit - pageX, 0.0));
        }
    }
}

void MeasureNumberLayout::layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, const LayoutContext& ctx)
{
    layoutMeasureNumberBase(item, ldata);
    const Measure* m = measurenumberlayout_detail::measureOf(item);
    if (!m) {
        return;
    }
    // The x rule is chosen from the mmRestRangeHPlacement style. Right placement aligns the box's
    // right edge to the measure's bbox width. Centre uses the midpoint of start and end. Any other
    // value puts the box's left edge at start.
    const auto [start, end] = MeasureLayout::getMeasureStartEndPos(m, m->first(SegmentType::ChordRest), item->staffIdx(),
                                                                   true, false, ctx);
    const RectF box = ldata->bbox();
    switch (static_cast<AlignH>(item->style().value(Sid::mmRestRangeHPlacement).toInt())) {
    case AlignH::RIGHT:
        ldata->setPosX(m->ldata()->bbox().width() - box.right());
        break;
    case AlignH::HCENTER:
        ldata->setPosX((start + end) / 2.0 - (box.left() + box.right()) / 2.0);
        break;
    default:
        ldata->setPosX(start - box.left());
        break;
    }
}
