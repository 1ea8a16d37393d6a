/*
 * Models one laid-out page of a score. It holds its systems and up to six header and footer texts,
 * turns the style's odd or even margins into page units, and answers spatial queries through a BSP
 * index. items() rebuilds that index lazily whenever it is marked stale. The rebuild walks the
 * page with scanElements, so the index holds every item that walk reaches and reports for drawing.
 * Without a score every margin is 0.
 */
#include "page.h"
#include "rootitem.h"

#include <cmath>

#include "engraving/style/style.h"

#include "measure.h"
#include "score.h"
#include "system.h"
#include "text.h"

using namespace tes::engraving;

namespace {
// Page units per inch: a style value of 1 becomes 1200.
constexpr double kInch = 1200.0;
}

Page::Page(RootItem* parent)
    : EngravingItem(ElementType::PAGE, parent, ElementFlag::NOT_SELECTABLE)
{
}

Page::Page(const Page& other)
    : EngravingItem(other), m_systems(other.m_systems), m_no(other.m_no), m_bspTree(other.m_bspTree),
    m_bspTreeValid(other.m_bspTreeValid)
{
    // The six text pointers are copied, so the clone points at the same Text objects, as it does
    // at the same systems.
    std::copy(std::begin(other.m_texts), std::end(other.m_texts), std::begin(m_texts));
}

Page* Page::clone() const
{
    return new Page(*this);
}

void Page::appendSystem(System* s)
{
    s->moveToPage(this);
    m_systems.push_back(s);
}

void Page::setHeaderFooterText(size_t idx, Text* t)
{
    // Indices 6 and above are ignored, matching the getter's range of 0 to 5.
    if (idx < 6) {
        m_texts[idx] = t;
    }
}

bool Page::isOdd() const
{
    const int offset = score() ? score()->pageNumberOffset() : 0;
    // Example: with no score the offset is 0, so page 0 counts as odd and page 1 as even.
    return ((m_no - offset) & 1) == 0;
}

double Page::styleInches(Sid odd, Sid even) const
{
    if (!score()) {
        return 0.0;
    }
    const MStyle& st = score()->style();
    const bool twoSided = st.value(Sid::pageTwosided).value<bool>();
    // One-sided scores always use the odd-page value; only two-sided scores switch to the even
    // value on even pages.
    const PropertyValue v = st.value((twoSided && !isOdd()) ? even : odd);
    double d = 0.0;
    switch (v.type()) {
    case P_TYPE::REAL:
    case P_TYPE::SPATIUM:
    case P_TYPE::MILLIMETRE:
        d = v.value<double>();
        break;
    default:
        break;
    }
    // Values of other types, and non-finite ones, give 0. Example: 0.5 becomes 600 page units.
    return std::isfinite(d) ? d * kInch : 0.0;
}

double Page::tm() const
{
    return styleInches(Sid::pageOddTopMargin, Sid::pageEvenTopMargin);
}

double Page::bm() const
{
    return styleInches(Sid::pageOddBottomMargin, Sid::pageEvenBottomMargin);
}

double Page::lm() const
{
    return styleInches(Sid::pageOddLeftMargin, Sid::pageEvenLeftMargin);
}

double Page::rm() const
{
    if (!score()) {
        return 0.0;
    }
    const MStyle& st = score()->style();
    // Page width minus printable width is the total horizontal margin; the right margin is
    // whatever the left one leaves of it.
    const double w = (st.value(Sid::pageWidth).value<double>() - st.value(Sid::pagePrintableWidth).value<double>()) * kInch;
    return w - lm();
}

Fraction Page::endTick() const
{
    if (m_systems.empty()) {
        return Fraction(-1, 1);
    }
    const MeasureBase* mb = m_systems.back()->last();
    return mb ? mb->endTick() : Fraction(-1, 1);
}

Measure* Page::firstMeasure() const
{
    for (const System* s : m_systems) {
        if (Measure* m = s->firstMeasure()) {
            return m;
        }
    }
    return nullptr;
}

orva::RectF Page::tbbox() const
{
    const orva::RectF own = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    // The extremes start inverted, at the page's far corner and at the origin, so the first
    // printable child sets them. Example: one child at (100,200) sized 50×30 on a 1000×1400 page
    // yields (100,200,50,30).
    double x1 = own.width();
    double y1 = own.height();
    double x2 = 0.0;
    double y2 = 0.0;
    for (EngravingItem* e : childrenItems(ChildrenDepth::SUBTREE)) {
        if (e == this || !e->isPrintable()) {
            continue;
        }
        const orva::RectF r = e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(e->pagePos());
        x1 = std::min(x1, r.left());
        y1 = std::min(y1, r.top());
        x2 = std::max(x2, r.right());
        y2 = std::max(y2, r.bottom());
    }
    // With no printable children x2 stays 0, and the page's own box is returned.
    if (x2 > x1 && y2 > y1) {
        return orva::RectF(x1, y1, x2 - x1, y2 - y1);
    }
    return own.translated(pagePos());
}

void Page::scanElements(std::function<void(EngravingItem*)> func)
{
    // Each system's measures are visited before the system itself, then the page, then the
    // non-null header and footer texts.
    for (System* s : m_systems) {
        for (MeasureBase* mb : s->measures()) {
            mb->scanElements(func);
        }
        s->scanElements(func);
    }
    func(this);
    for (Text* t : m_texts) {
        if (t) {
            func(t);
        }
    }
}

std::vector<EngravingItem*> Page::items(const orva::RectF& r)
{
    // The rebuild runs first, so a query never reads an index marked stale by invalidateBspTree or
    // releaseBspTree.
    if (!m_bspTreeValid) {
        doRebuildBspTree();
    }
    return m_bspTree.items(r);
}

std::vector<EngravingItem*> Page::items(const orva::PointF& p)
{
    if (!m_bspTreeValid) {
        doRebuildBspTree();
    }
    return m_bspTree.items(p);
}

namespace {
double pageFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}
}

void Page::doRebuildBspTree()
{
    // The first pass only counts, so the index can be sized for n items before the second pass
    // inserts them.
    int n = 0;
    scanElements([&n](EngravingItem* e) {
        if (e->collectForDrawing()) {
            ++n;
        }
    });

    orva::RectF r;
    const LayoutMode mode = score() ? score()->layoutMode() : LayoutMode::PAGE;
    // Continuous views size the index from the first system: it runs from 0 to the last measure's
    // x plus its width, and it is as tall as the system.
    if (mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED) {
        // A continuous view is one long system: the index covers its extent.
        if (!m_systems.empty()) {
            const System* s = m_systems.front();
            const MeasureBase* last = s->measures().empty() ? nullptr : s->measures().back();
            const double w = last ? last->x() + last->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width() : 0.0;
            r = orva::RectF(0.0, 0.0, pageFinite(w), pageFinite(s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height()));
        }
    } else {
        const orva::RectF b = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(pagePos());
        // NaN or infinite layout values are kept out of the index bounds.
        r = orva::RectF(pageFinite(b.x()), pageFinite(b.y()), pageFinite(b.width()), pageFinite(b.height()));
    }
    m_bspTree.initialize(r, n);
    scanElements([this](EngravingItem* e) {
        if (e->collectForDrawing()) {
            m_bspTree.insert(e);
        }
    });
    m_bspTreeValid = true;
}

std::vector<EngravingItem*> Page::elements() const
{
    // Every item on the page, the systems' items included: exports and searches walk them all.
    return childrenItems(ChildrenDepth::SUBTREE);
}
