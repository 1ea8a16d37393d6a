/*
 * Implements BSymbol, a graphic that owns a list of attached symbols and images. add, remove, drop
 * and the copy constructor keep that list and each child's parent, track and stacking in step,
 * while drag and scanElements carry the children along. For items hung on a segment, the vertical
 * page and canvas positions are rebuilt from the staff and system layout rather than the usual
 * parent chain.
 */
#include "bsymbol.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "editdata.h"
#include "measure.h"
#include "page.h"
#include "score.h"
#include "segment.h"
#include "system.h"

using orva::PointF;
using orva::RectF;

namespace tes::engraving {
namespace {
bool bsymbolAttaches(const EngravingItem* e)
{
    // Only symbols and images may attach; null is rejected.
    return e && (e->type() == ElementType::SYMBOL || e->type() == ElementType::IMAGE);
}

bool bsymbolNearZero(double v)
{
    // A value within 1e-7 of zero counts as zero when checking the drop offset.
    return std::abs(v) <= 1e-7;
}

// NaN or infinity read as 0 so a missing layout value does not spread into positions.
double bsymbolFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// The system of a symbol hanging on a segment; null for any other parent.
const System* bsymbolSystem(const EngravingItem* e)
{
    const EngravingItem* p = e->parentItem(false);
    if (!p || p->type() != ElementType::SEGMENT) {
        return nullptr;
    }
    // The segment's parent is taken as the measure and its parent as the system; any other chain
    // gives null.
    const EngravingItem* m = p->parentItem(false);
    const EngravingItem* s = m ? m->parentItem(false) : nullptr;
    return s && s->type() == ElementType::SYSTEM ? static_cast<const System*>(s) : nullptr;
}
}

BSymbol::BSymbol(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

BSymbol::BSymbol(const BSymbol& other)
    : EngravingItem(other), m_align(other.m_align)
{
    // Each child is cloned and reparented, so the copy and the original never share children.
    m_children.reserve(other.m_children.size());
    for (const EngravingItem* c : other.m_children) {
        EngravingItem* copy = c->clone();
        copy->setParent(this);
        m_children.push_back(copy);
    }
}

BSymbol::~BSymbol()
{
    // Taken out first: a child's destructor may reach back to its parent.
    std::vector<EngravingItem*> children;
    children.swap(m_children);
    for (EngravingItem* c : children) {
        delete c;
    }
}

void BSymbol::add(EngravingItem* e)
{
    if (!bsymbolAttaches(e)) {
        LOGD("BSymbol::add: unsupported type %s", e ? e->typeName() : "null");
        return;
    }
    // The child takes the symbol's track and is stacked just below it (z - 1).
    e->setParent(this);
    e->setTrack(track());
    m_children.push_back(e);
    e->setZ(z() - 1);
    e->added();
}

void BSymbol::remove(EngravingItem* e)
{
    if (!bsymbolAttaches(e)) {
        LOGD("BSymbol::remove: unsupported type %s", e ? e->typeName() : "null");
        return;
    }
    // Removal is detected by the change in size; the removed child is not deleted here.
    const size_t before = m_children.size();
    m_children.erase(std::remove(m_children.begin(), m_children.end(), e), m_children.end());
    if (m_children.size() != before) {
        e->removed();
    } else {
        LOGD("BSymbol::remove: element <%s> not found", e->typeName());
    }
}

void BSymbol::scanElements(std::function<void(EngravingItem*)> func)
{
    func(this);
    for (EngravingItem* c : m_children) {
        c->scanElements(func);
    }
}

bool BSymbol::acceptDrop(EditData& data) const
{
    return bsymbolAttaches(data.dropElement);
}

EngravingItem* BSymbol::drop(EditData& data)
{
    EngravingItem* d = data.dropElement;
    // Cleared first, so the edit data no longer refers to the item whether it is attached or
    // deleted below.
    data.dropElement = nullptr;
    if (!bsymbolAttaches(d)) {
        delete d;
        return nullptr;
    }
    d->setParent(this);
    const RectF b = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    // The offset is the drop point measured from the symbol's box corner, minus the drag offset.
    // Drop at (120, 80), corner at (100, 70) and drag offset (5, 5) give (15, 5). A zero offset is
    // replaced by the box size, so the child lands at the box's far corner.
    PointF off = data.pos - (pagePos() + b.topLeft()) - data.dragOffset;
    if (bsymbolNearZero(off.x()) && bsymbolNearZero(off.y())) {
        off = PointF(b.width(), b.height());
    }
    d->setOffset(off);
    // With a score the attachment goes through undoAddElement; without one it is added directly
    // and is not undoable.
    if (score()) {
        score()->undoAddElement(d, true, false, nullptr);
    } else {
        add(d);
    }
    return d;
}

RectF BSymbol::drag(EditData& ed)
{
    // The area before the move is united with the area after it, so the returned rectangle covers
    // both the old and new places of the symbol and its children.
    RectF r = canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    for (const EngravingItem* c : m_children) {
        r = r.united(c->canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED));
    }
    // The item drag moves the offset (raster snapping included); the children keep their
    // own offsets and follow.
    r = r.united(EngravingItem::drag(ed));
    for (const EngravingItem* c : m_children) {
        r = r.united(c->canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED));
    }
    return r;
}

PointF BSymbol::pagePos() const
{
    const EngravingItem* p = parentItem(false);
    if (!p || p->type() != ElementType::SEGMENT) {
        return EngravingItem::pagePos();
    }
    // y is the position within the segment, plus the staff's y in its system, plus the system's
    // position and offset; x comes from the usual parent chain.
    double y = bsymbolFinite(pos().y());
    if (const System* sys = bsymbolSystem(this)) {
        if (const SysStaff* ss = sys->staff(staffIdx())) {
            y += bsymbolFinite(ss->y());
        }
        y += bsymbolFinite(sys->ldata()->pos().y() + sys->offset().y());
    }
    return PointF(EngravingItem::pageX(), y);
}

PointF BSymbol::canvasPos() const
{
    const EngravingItem* p = parentItem(false);
    if (!p || p->type() != ElementType::SEGMENT) {
        return EngravingItem::canvasPos();
    }
    double y = pagePos().y();
    if (const System* sys = bsymbolSystem(this)) {
        if (const EngravingItem* page = sys->parentItem(false)) {
            // Canvas y adds the page's position and offset; with no page parent the page y stands.
            y += bsymbolFinite(page->ldata()->pos().y() + page->offset().y());
        }
    }
    return PointF(EngravingItem::canvasX(), y);
}
}
