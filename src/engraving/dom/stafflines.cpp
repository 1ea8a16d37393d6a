/*
 * Places the lines of one staff in one measure and decides whether they can be hit or drawn. The
 * position is built from the parent measure's x plus the system's offsets, and the y is taken from
 * the staff's first line rather than the top of its box. Hit testing widens a staff of at most one
 * line by one spatium above and below. Drawing is skipped when the measure hides the staff without
 * a cutaway clef, or when the score's staff is not shown.
 */
#include "stafflines.h"

#include <cmath>

#include "measure.h"
#include "page.h"
#include "score.h"
#include "staff.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// A NaN or infinite coordinate becomes 0, so one bad layout value cannot spread into the page and
// canvas positions.
double staffLinesFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Where the staff's first line lies in its system: a one-line staff's box reaches above its
// line, and the music of the staff is placed from the line, not from the box.
double staffTopInSystem(const SysStaff* ss)
{
    // A null staff, as when the system has no staff at the index, counts as lying at the system's
    // top.
    return ss ? ss->y() + ss->yOffset() : 0.0;
}
}

StaffLines::StaffLines(Measure* parent)
    : EngravingItem(ElementType::STAFF_LINES, parent)
{
    setFlag(ElementFlag::NOT_SELECTABLE, true);
}

StaffLines::StaffLines(const StaffLines& other)
    : EngravingItem(other), m_lw(other.m_lw), m_lines(other.m_lines)
{
}

StaffLines* StaffLines::clone() const
{
    return new StaffLines(*this);
}

Measure* StaffLines::measure() const
{
    EngravingObject* p = explicitParent();
    // Null when there is no parent or the parent is not a measure, so every caller below must cope
    // with a detached item.
    return p && p->isMeasure() ? static_cast<Measure*>(p) : nullptr;
}

orva::PointF StaffLines::pagePos() const
{
    const Measure* m = measure();
    const System* system = m ? m->system() : nullptr;
    if (!system) {
        // Without a system only the measure's x is known and y stays 0; with no measure the result
        // is the origin.
        return orva::PointF(m ? staffLinesFinite(m->x()) : 0.0, 0.0);
    }
    const double x = staffLinesFinite(m->x()) + staffLinesFinite(system->x());
    // Example: system y 200, staff y 40 and staff yOffset 5 give y 245.
    const double y = staffLinesFinite(staffTopInSystem(system->staff(staffIdx()))) + staffLinesFinite(system->y());
    return orva::PointF(x, y);
}

orva::PointF StaffLines::canvasPos() const
{
    const orva::PointF p = pagePos();
    const EngravingItem* page = findAncestor(ElementType::PAGE);
    // The page's own position is added only when a page ancestor exists; otherwise the page
    // position is returned as it is.
    return page ? p + page->pos() : p;
}

double StaffLines::y1() const
{
    const Measure* m = measure();
    const System* system = m ? m->system() : nullptr;
    // Unlike pagePos, this leaves out the system's y, adds the item's own layout y, and does not
    // zero values that are not finite.
    return staffTopInSystem(system ? system->staff(staffIdx()) : nullptr) + ldata()->pos().y();
}

orva::RectF StaffLines::hitBBox() const
{
    orva::RectF box = ldata()->bbox();
    // Example: with spatium 1.75, a one-line staff whose box lies at y 0 with height 0 gets a box
    // from y -1.75 with height 3.5.
    if (m_lines.size() <= 1) {
        const double sp = spatium();
        box = orva::RectF(box.x(), box.y() - sp, box.width(), box.height() + 2.0 * sp);
    }
    return box;
}

Shape StaffLines::hitShape() const
{
    return Shape(hitBBox(), this);
}

bool StaffLines::collectForDrawing() const
{
    if (!EngravingItem::collectForDrawing()) {
        return false;
    }
    const Measure* m = measure();
    const staff_idx_t si = staffIdx();
    // A measure that hides this staff still draws the lines where it shows a cutaway clef.
    if (m && !m->visible(si) && !m->isCutawayClef(si)) {
        return false;
    }
    const Staff* st = score() ? score()->staff(si) : nullptr;
    // With no score, or no staff at this index, nothing is drawn.
    return st && st->show();
}
