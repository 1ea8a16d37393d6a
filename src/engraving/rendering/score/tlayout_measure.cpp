// Layout of measure furniture: staff lines, spacers, layout-break and staff-state icons,
// editing indicators, action icons and time-tick anchors.

#include <algorithm>

#include "tlayout.h"
#include "staffmarkgeometry.h"
#include "tlayout_measure.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/actionicon.h"
#include "engraving/dom/indicatoricon.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/timetickanchor.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_measure_detail {
// The places and sizes of the editing marks shown above measures and staves, in staff spaces.
// Layout break and indicator icons stand this far above the staff's top line.
constexpr double kBreakIconHeight = 2.5;
// The point size of the icon font at full size.
constexpr double kIconPointSize = 12.0;
// A staff-state mark: its line width, its box, the dot of its instrument sign, and its height
// above the staff.
constexpr double kStaffStateLineWidth = 0.3;
constexpr double kStaffStateWidth = 2.5;
constexpr double kStaffStateHeight = 4.0;
constexpr double kStaffStateDotTop = 0.8;
constexpr double kStaffStateRaise = 6.0;
// The stroke of the instrument sign runs from this far below the box's top to this far above its
// bottom.
constexpr double kStaffStateStrokeTop = 2.0;
constexpr double kStaffStateStrokeBottomGap = 0.5;
// A staff type change mark: its box, and its place right of and above the staff's top line.
// (its box: kStaffTypeChangeSize, staffmarkgeometry.h)
constexpr double kStaffTypeChangeX = 0.8;
constexpr double kStaffTypeChangeRaise = 1.5;
// On a one-line staff a time tick anchor spans this many line distances, centred on the line,
// so it can be hit above and below it.
constexpr double kOneLineTimeTickAnchorHeight = 2.0;
// Layout break and lock icons keep this far from what stands beside them.
constexpr double kBreakIconGap = 0.5;
// A spacer's arrow head is this high.
constexpr double kSpacerArrowHeadHeight = 0.5;
// A selected system lock's halo reaches this far above and below its measures.
constexpr double kLockHaloMargin = 0.5;
// False when the item has no engraving configuration, as well as when that configuration refuses
// icon layout.
bool canLayoutIcons(const EngravingItem* item)
{
    const IEngravingConfiguration* conf = item->configuration();
    return conf && conf->canLayoutIcons();
}
}

// Lays out each element of the measure except markers and jumps. Layout breaks are lined up
// leftward from the measure's right edge, kBreakIconHeight above the top line. A no-break icon
// steps back by half its right edge; any other break steps back by the gap plus its right edge. x
// then moves to the icon's left edge minus the gap for the next one. At sp 1, width 20, r 2 and
// box.x 0, the first icon sits at 17.5 and the next at 14.5.
void TLayout::layoutBaseMeasureBase(const MeasureBase* item, MeasureBase::LayoutData* ldata, LayoutContext& ctx)
{
    double x = ldata->bbox().width();
    const double sp = item->spatium();
    for (EngravingItem* e : item->el()) {
        if (e->type() == ElementType::MARKER || e->type() == ElementType::JUMP) {
            continue;
        }
        layoutItem(e, ctx);
        if (e->type() == ElementType::LAYOUT_BREAK) {
            const LayoutBreak* lb = static_cast<const LayoutBreak*>(e);
            const RectF box = lb->ldata()->bbox();
            const double r = box.x() + box.width();
            x -= lb->isNoBreak() ? r / 2.0 : tlayout_measure_detail::kBreakIconGap * sp + r;
            e->mutldata()->setPos(x, -tlayout_measure_detail::kBreakIconHeight * sp);
            x += box.x() - tlayout_measure_detail::kBreakIconGap * sp;
        }
    }
}

// Staff lines span the parent measure's width, or have zero width under any other parent.
void TLayout::layoutStaffLines(StaffLines* item, LayoutContext& ctx)
{
    const EngravingObject* p = item->explicitParent();
    const double w = (p && p->isMeasure()) ? static_cast<const Measure*>(p)->ldata()->bbox().width() : 0.0;
    layoutForWidth(item, w, ctx);
}

// Position is reset to the origin before the staff type may set its y offset, since x1 and y0 read
// it afterwards.
void TLayout::layoutForWidth(StaffLines* item, double w, LayoutContext& ctx)
{
    (void)ctx;
    StaffLines::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    const double sp = item->spatium();
    // Without a staff, or with no staff type at the tick, five lines one space apart are drawn.
    int n = 5;
    double d = sp;
    const Staff* staff = item->staff();
    if (staff) {
        const EngravingObject* p = item->explicitParent();
        const Fraction tick = (p && p->isMeasure()) ? static_cast<const Measure*>(p)->tick() : item->tick();
        ldata->setMag(staff->staffMag(tick));
        item->setVisible(!staff->isLinesInvisible(tick));
        item->setColor(staff->color(tick));
        if (const StaffType* st = staff->staffType(tick)) {
            n = st->lines();
            d = st->lineDistance().val() * sp;
            ldata->setPosY(st->yoffset().val() * sp);
        }
    } else {
        const IEngravingConfiguration* conf = item->configuration();
        if (conf) {
            item->setColor(conf->defaultColor());
        }
    }
    const double lw = item->style().value(Sid::staffLineWidth).toReal() * sp;
    item->setLw(lw);

    const double x1 = ldata->pos().x() + item->offset().x();
    const double y0 = ldata->pos().y() + item->offset().y();
    const double x2 = x1 + w;
    // The box reaches half a line width beyond the outer lines. For example, 5 lines at 1sp apart
    // with a 0.11sp line width give a height of 4.11sp. With no lines, max keeps the height at one
    // line width.
    ldata->setBbox(RectF(x1, y0 - lw / 2.0, w, std::max(n - 1, 0) * d + lw));

    std::vector<orva::LineF> lines;
    if (n > 0) {
        lines.reserve(static_cast<size_t>(n));
    }
    for (int i = 0; i < n; ++i) {
        const double y = y0 + i * d;
        lines.emplace_back(x1, y, x2, y);
    }
    item->setLines(lines);
}

// A spacer without a parent is capped at kDetachedSpacerMaxHeight spaces.
void TLayout::layoutSpacer(Spacer* item, LayoutContext& ctx)
{
    (void)ctx;
    Spacer::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    double gap = item->gap().val();
    if (!item->explicitParent()) {
        gap = std::min(gap, kDetachedSpacerMaxHeight);
    }
    const double h = gap * sp;
    const double w = sp;
    const double b = tlayout_measure_detail::kSpacerArrowHeadHeight * sp;
    orva::draw::PainterPath path;
    // All three shapes are one space wide, with the stem at the arrow-head height from the left.
    // UP has an arrow at the top and a bar at the bottom, DOWN a bar at the top and an arrow at
    // the bottom, and FIXED a bar at each end. Any other type leaves the path empty.
    switch (item->spacerType()) {
    case SpacerType::UP:
        path.moveTo(b, 0.0);
        path.lineTo(0.0, b);
        path.moveTo(b, 0.0);
        path.lineTo(w, b);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.moveTo(0.0, h);
        path.lineTo(w, h);
        break;
    case SpacerType::DOWN:
        path.moveTo(0.0, 0.0);
        path.lineTo(w, 0.0);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.lineTo(0.0, h - b);
        path.moveTo(b, h);
        path.lineTo(w, h - b);
        break;
    case SpacerType::FIXED:
        path.moveTo(0.0, 0.0);
        path.lineTo(w, 0.0);
        path.moveTo(b, 0.0);
        path.lineTo(b, h);
        path.moveTo(0.0, h);
        path.lineTo(w, h);
        break;
    }
    ldata->path = path;
    // The box widens the drawing by kSpacerGrabMargin spaces on every side.
    ldata->setBbox(RectF(-kSpacerGrabMargin * sp, -kSpacerGrabMargin * sp, w + 2 * kSpacerGrabMargin * sp, h + 2 * kSpacerGrabMargin * sp));
    item->setZ(0);
}

// Sets only the shape, the icon glyph's box at 12 points times magS; the position comes from
// layoutBaseMeasureBase. Skipped when the data is valid or icons cannot be laid out.
void TLayout::layoutLayoutBreak(const LayoutBreak* item, LayoutBreak::LayoutData* ldata)
{
    if (ldata->isValid() || !tlayout_measure_detail::canLayoutIcons(item)) {
        return;
    }
    const IEngravingConfiguration* conf = item->configuration();
    orva::draw::Font font(conf ? conf->iconsFontFamily() : orva::String(), orva::draw::Font::Type::Unspecified);
    font.setPointSizeF(tlayout_measure_detail::kIconPointSize * item->magS());
    const RectF r = orva::draw::FontMetrics::boundingRect(font, orva::String(orva::Char(item->iconCode())));
    Shape shape;
    shape.add(r, item);
    ldata->setShape(shape);
}

void TLayout::layoutActionIcon(const ActionIcon* item, ActionIcon::LayoutData* ldata)
{
    if (ldata->isValid()) {
        return;
    }
    ldata->setBbox(orva::draw::FontMetrics::boundingRect(item->iconFont(), orva::String(orva::Char(item->icon()))));
    ldata->setPos(PointF());
}

// Draws an outlined box 2.5 by 4 spaces, padded by the 0.3sp line width and raised 6sp above the
// staff.
void TLayout::layoutStaffState(const StaffState* item, StaffState::LayoutData* ldata)
{
    if (ldata->isValid()) {
        return;
    }
    const double sp = item->spatium();
    ldata->lw = tlayout_measure_detail::kStaffStateLineWidth * sp;
    const double w = tlayout_measure_detail::kStaffStateWidth * sp;
    const double h = tlayout_measure_detail::kStaffStateHeight * sp;
    orva::draw::PainterPath path;
    const StaffStateType type = item->staffStateType();
    switch (type) {
    case StaffStateType::INSTRUMENT:
    case StaffStateType::TYPE:
    case StaffStateType::VISIBLE:
    case StaffStateType::INVISIBLE:
        path.moveTo(0.0, 0.0);
        path.lineTo(w, 0.0);
        path.lineTo(w, h);
        path.lineTo(0.0, h);
        path.lineTo(0.0, 0.0);
        if (type == StaffStateType::INSTRUMENT) {
            // The instrument sign is a stroke from 0.5sp above the bottom up to 2sp below the top,
            // plus a dot line from 0.8sp to 1sp.
            path.moveTo(w / 2, h - tlayout_measure_detail::kStaffStateStrokeBottomGap * sp);
            path.lineTo(w / 2, tlayout_measure_detail::kStaffStateStrokeTop * sp);
            path.moveTo(w / 2, tlayout_measure_detail::kStaffStateDotTop * sp);
            path.lineTo(w / 2, sp);
        }
        break;
    // Other types log and keep an empty path, but still get the same box and position.
    default:
        LOGD("unknown layout break symbol");
        break;
    }
    ldata->path = path;
    const double lw = ldata->lw;
    ldata->setBbox(RectF(-lw, -lw, w + 2 * lw, h + 2 * lw));
    ldata->setPos(0.0, -tlayout_measure_detail::kStaffStateRaise * sp);
}

// Uses the style's spatium. The box is a square kStaffTypeChangeSize spaces wide, padded by half
// the line width on each side.
void TLayout::layoutStaffTypeChange(const StaffTypeChange* item, StaffTypeChange::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    const double sp = item->style().spatium();
    const double lw = item->lineWidth();
    ldata->setBbox(RectF(-lw / 2, -lw / 2, kStaffTypeChangeSize * sp + lw, kStaffTypeChangeSize * sp + lw));
    const EngravingItem* p = item->parentItem();
    // Without a parent item the mark stays at the origin, with its box already set.
    if (!p) {
        ldata->setPos(PointF());
        return;
    }
    double staffY = 0.0;
    const MeasureBase* mb = item->findMeasureBase();
    const System* system = mb ? mb->system() : nullptr;
    if (system && item->staffIdx() != orva::nidx) {
        if (const SysStaff* ss = system->staff(item->staffIdx())) {
            staffY = ss->y();
        }
    }
    // The box's bottom edge ends 1.5sp above the staff's y in its system, 0.8sp to the right.
    // Without a system or staff index, staffY stays 0.
    ldata->setPos(tlayout_measure_detail::kStaffTypeChangeX * sp, -tlayout_measure_detail::kStaffTypeChangeRaise * sp - ldata->bbox().height() + staffY);
}

// Returns before any shape is set when icons cannot be laid out. A system parent is needed for the
// last-measure fallback and for the shift past other lock indicators.
void TLayout::layoutIndicatorIcon(const IndicatorIcon* item, IndicatorIcon::LayoutData* ldata)
{
    if (!tlayout_measure_detail::canLayoutIcons(item)) {
        return;
    }
    const double sp = item->spatium();
    const RectF r = orva::draw::FontMetrics::boundingRect(item->font(), orva::String(orva::Char(item->iconCode())));
    Shape shape;
    shape.add(r, item);

    const System* system = nullptr;
    const EngravingObject* p = item->explicitParent();
    if (p && p->isSystem()) {
        system = static_cast<const System*>(p);
    }
    const MeasureBase* ref = nullptr;
    ldata->rangeRect = RectF();
    // A lock indicator measures from its lock's first measure. When it is selected and the lock
    // has an end measure, the halo runs from the first measure's x to the end measure's right
    // edge. It starts 0.5sp above the glyph's top and is as tall as the glyph plus one space, so
    // it also reaches 0.5sp below.
    if (item->type() == ElementType::SYSTEM_LOCK_INDICATOR) {
        const SystemLock* lock = static_cast<const SystemLockIndicator*>(item)->systemLock();
        ref = lock ? lock->startMB() : nullptr;
        if (lock && ref && item->selected() && lock->endMB()) {
            const MeasureBase* end = lock->endMB();
            // Kept apart from the shape: a selected lock's halo covers its measures, not the icon.
            ldata->rangeRect = RectF(ref->x() - item->x(), r.y() - tlayout_measure_detail::kLockHaloMargin * sp,
                                     end->x() + end->ldata()->bbox().width() - ref->x(), r.height() + sp);
            shape.add(ldata->rangeRect, item);
        }
    } else if (system && !system->measures().empty()) {
        ref = system->measures().back();
    }
    ldata->setShape(shape);
    if (!ref) {
        return;
    }
    // The right limit starts at the reference's right edge and comes back to one space before any
    // layout break in it. It then shrinks by twice each other lock indicator's width, less a
    // space.
    double limit = ref->x() + ref->ldata()->bbox().width();
    for (const EngravingItem* e : ref->el()) {
        if (e->type() == ElementType::LAYOUT_BREAK) {
            limit = std::min(limit, ref->x() + e->x() + e->ldata()->bbox().x() - sp);
        }
    }
    if (system) {
        for (const SystemLockIndicator* other : system->lockIndicators()) {
            if (other != item) {
                limit -= 2.0 * other->ldata()->bbox().width() - sp;
            }
        }
    }
    const double right = r.x() + r.width();
    // Example at sp 1: a right edge of 50 and a break at 47 give a limit of 46. One other lock 2
    // wide makes it 43. A glyph right edge of 1.5 then yields x = min(41.5, 48) = 41.5.
    const double x = std::min(limit - right, ref->x() + ref->ldata()->bbox().width() - (tlayout_measure_detail::kBreakIconGap * sp + right));
    ldata->setPos(x, -tlayout_measure_detail::kBreakIconHeight * sp);
    // A z of -100 draws the icon beneath items with a higher z.
    const_cast<IndicatorIcon*>(item)->setZ(-100);
}

// The anchor spans its parent's width and the staff height, with zero height when there is no
// staff.
void TLayout::layoutTimeTickAnchor(TimeTickAnchor* item, LayoutContext& ctx)
{
    (void)ctx;
    TimeTickAnchor::LayoutData* ldata = static_cast<TimeTickAnchor::LayoutData*>(item->mutldata());
    ldata->setPos(PointF());
    const EngravingItem* p = item->parentItem();
    const double width = p ? p->ldata()->bbox().width() : 0.0;
    const Staff* staff = item->staff();
    double height = staff ? staff->staffHeight(item->tick()) : 0.0;
    const StaffType* st = item->staffType();
    // On a one-line staff the anchor is lifted one line distance and made two tall, centred on the
    // line. At a distance of 1 and sp 1.75 it starts at -1.75 and is 3.5 high.
    if (st && st->lines() == 1) {
        const double sp = item->spatium();
        ldata->setPosY(-(st->lineDistance().val() * sp));
        height = tlayout_measure_detail::kOneLineTimeTickAnchorHeight * st->lineDistance().val() * sp;
    }
    ldata->setBbox(RectF(0.0, 0.0, width, height));
}
