/*
 * Maps a canvas point to the page under it and then to that page's items, sorted by elementLower.
 * Both list queries shift the point by the page position into page coordinates before asking the
 * page, and the single-item versions take the first entry of their list.
 */
#include "tessivaview.h"

#include <algorithm>
#include <cmath>

#include "engravingitem.h"
#include "page.h"
#include "score.h"

using namespace tes::engraving;
using namespace orva;

namespace {
double tvFinite(double v)
{
    // Replaces NaN and infinity with 0, so a broken page position shifts nothing.
    return std::isfinite(v) ? v : 0.0;
}

// Two edges count as equal when they differ by at most a relative 1e-7.
bool tvEdgesEqual(double a, double b)
{
    // The bound scales with the smaller magnitude: 1000 and 1000.00005 are equal (bound 1e-4), two
    // zeros are equal, but 0 never equals a nonzero value.
    return std::abs(a - b) <= 1e-7 * std::min(std::abs(a), std::abs(b));
}

bool tvRectContains(double left, double top, double width, double height, const PointF& p)
{
    double l = left;
    double r = left + width;
    double t = top;
    double b = top + height;
    // A negative width or height is normalized first: left 10 with width -4 gives edges 6 and 10.
    if (l > r) {
        std::swap(l, r);
    }
    if (t > b) {
        std::swap(t, b);
    }
    // A rectangle with no width or no height contains nothing; otherwise all four edges are
    // inclusive.
    if (tvEdgesEqual(l, r) || tvEdgesEqual(t, b)) {
        return false;
    }
    return p.x() >= l && p.x() <= r && p.y() >= t && p.y() <= b;
}

PointF tvPagePos(const Page* page)
{
    const PointF pos = page->pos();
    return PointF(tvFinite(pos.x()), tvFinite(pos.y()));
}

bool tvSelectable(const EngravingItem* e)
{
    return !e->flag(ElementFlag::NOT_SELECTABLE);
}
}

bool tes::engraving::elementLower(const EngravingItem* e1, const EngravingItem* e2)
{
    // Non-selectable items sort after every selectable one, and two non-selectable items compare
    // as equal.
    if (!tvSelectable(e1)) {
        return false;
    }
    if (!tvSelectable(e2)) {
        return true;
    }
    return e1->z() < e2->z();
}

Page* TessivaView::point2page(const PointF& p) const
{
    if (!m_score) {
        return nullptr;
    }
    const std::vector<Page*>& pages = m_score->pages();
    const LayoutMode mode = m_score->layoutMode();
    // These modes always hit the first page, without checking the point against its bounds; a
    // score without pages gives null.
    if (mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED) {
        return pages.empty() ? nullptr : pages.front();
    }
    // Otherwise the first page in order whose box, moved by the page position, holds the point is
    // returned.
    for (Page* page : pages) {
        const RectF r = page->ldata()->bbox();
        const PointF pos = tvPagePos(page);
        if (tvRectContains(r.x() + pos.x(), r.y() + pos.y(), r.width(), r.height(), p)) {
            return page;
        }
    }
    return nullptr;
}

std::vector<EngravingItem*> TessivaView::elementsAt(const PointF& p) const
{
    Page* page = point2page(p);
    if (!page) {
        return {};
    }
    std::vector<EngravingItem*> list = page->items(p - tvPagePos(page));
    std::sort(list.begin(), list.end(), elementLower);
    return list;
}

EngravingItem* TessivaView::elementAt(const PointF& p) const
{
    const std::vector<EngravingItem*> list = elementsAt(p);
    if (list.empty()) {
        return nullptr;
    }
    // A page item heading the list is skipped for the next item, or null when it is alone.
    if (list.front()->isPage()) {
        return list.size() > 1 ? list[1] : nullptr;
    }
    return list.front();
}

std::vector<EngravingItem*> TessivaView::elementsNear(const PointF& p) const
{
    Page* page = point2page(p);
    if (!page) {
        return {};
    }
    const PointF local = p - tvPagePos(page);
    const double d = selectionProximity();
    // The search square has side 3 × proximity and starts one proximity up and left of the point;
    // a non-finite side becomes 0.
    double side = 3 * d;
    if (!std::isfinite(side)) {
        side = 0.0;
    }
    const RectF square(local.x() - d, local.y() - d, side, side);
    const std::vector<EngravingItem*> candidates = page->items(square);
    std::vector<EngravingItem*> result;
    for (EngravingItem* e : candidates) {
        if (e->isPage() || !tvSelectable(e)) {
            continue;
        }
        if (e->contains(local)) {
            result.push_back(e);
        }
    }
    // Items that only touch the square are added just when nothing contains the point, or only a
    // measure does.
    if (result.empty() || (result.size() == 1 && result.front()->isMeasure())) {
        for (EngravingItem* e : candidates) {
            if (e->isPage() || !tvSelectable(e)) {
                continue;
            }
            if (e->intersects(square)) {
                result.push_back(e);
            }
        }
    }
    std::sort(result.begin(), result.end(), elementLower);
    return result;
}

EngravingItem* TessivaView::elementNear(const PointF& p) const
{
    const std::vector<EngravingItem*> list = elementsNear(p);
    return list.empty() ? nullptr : list.front();
}
