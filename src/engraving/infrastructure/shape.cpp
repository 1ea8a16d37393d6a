/*
 * Keeps an outline as a vector of rectangles, each tagged with the item it came from, and answers
 * geometric questions with linear scans. Every mutator edits the vector and clears the cached
 * bounding box, which bbox() rebuilds on demand. A shape starts Fixed, one rectangle that setBBox
 * may replace, and any add makes it Composite until reset. The vertical spacing tests compare
 * every element of the upper shape with every element of the lower one. The translated, scaled and
 * adjusted forms build new shapes and leave this one unchanged.
 */
#include "shape.h"

#include <cmath>
#include <limits>

#include "global/log.h"
#include "draw/painter.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;
using orva::SizeF;

namespace {
constexpr double kDblLargest = std::numeric_limits<double>::max();

// Numbers within a relative billionth count as equal; only an exact match equals 0.
bool numbersEqual(double a, double b)
{
    // Relative test: 1e9 and 1e9 + 0.5 differ by 0.5, and 0.5 * 1e9 is within 1e9, so they match;
    // with 0 on either side the bound is 0 and only identical values pass.
    return std::abs(a - b) * 1e9 <= std::min(std::abs(a), std::abs(b));
}

bool numberNull(double v)
{
    return std::abs(v) <= 1e-9;
}
}

Shape::Shape(const RectF& r, const EngravingItem* p, Type t)
    : m_type(t)
{
    // A Fixed shape goes through setBBox to hold one rectangle; any other type goes through add,
    // which marks the shape Composite.
    if (t == Type::Fixed) {
        setBBox(r, p);
    } else {
        add(r, p);
    }
}

Shape::Shape(const std::vector<RectF>& rects, const EngravingItem* p)
    : m_type(Type::Composite)
{
    m_elements.reserve(rects.size());
    for (const RectF& r : rects) {
        m_elements.emplace_back(r, p);
    }
}

void Shape::add(const ShapeElement& e)
{
    // Once Composite, setBBox refuses to act; only reset() brings the shape back to Fixed.
    m_type = Type::Composite;
    m_elements.push_back(e);
    invalidateBBox();
}

void Shape::add(const Shape& s)
{
    m_type = Type::Composite;
    m_elements.insert(m_elements.end(), s.m_elements.begin(), s.m_elements.end());
    invalidateBBox();
}

void Shape::addTranslated(const Shape& s, const PointF& offset)
{
    m_type = Type::Composite;
    m_elements.reserve(m_elements.size() + s.m_elements.size());
    for (const ShapeElement& e : s.m_elements) {
        m_elements.emplace_back(e.rect().translated(offset), e.item(), e.excludeFromSkyline());
    }
    invalidateBBox();
}

void Shape::addHorizontalSpacing(const EngravingItem* item, double left, double right)
{
    // A spacing element never has zero width.
    if (left == right) {
        // Equal edges get a tiny positive width so clearsVertically, which skips left == right,
        // does not treat the element as zero-width; the zero height set below still makes left()
        // and forOverlappingPairs pass over it.
        right += 2.220446049250313e-14;
    }
    add(ShapeElement(RectF(left, 0.0, right - left, 0.0), item));
}

void Shape::setBBox(const RectF& r, const EngravingItem* p)
{
    // Only Fixed shapes accept a new box; on a Composite shape the assert fires and nothing
    // changes.
    ON_ASSERT_FAILED(type() == Type::Fixed) {
        return;
    }
    // A default-constructed Fixed shape has no element yet, so the first call creates one; later
    // calls overwrite the front element and leave any others.
    if (m_elements.empty()) {
        m_elements.emplace_back(r, p);
    } else {
        m_elements.front() = ShapeElement(r, p);
    }
    invalidateBBox();
}

void Shape::reset(const RectF& r, const EngravingItem* p)
{
    m_type = Type::Fixed;
    m_elements.clear();
    m_elements.emplace_back(r, p);
    invalidateBBox();
}

void Shape::addBBox(const RectF& r)
{
    if (m_elements.empty()) {
        m_elements.emplace_back(RectF());
    }
    ShapeElement& e = m_elements.front();
    // Writing through the RectF base replaces only the geometry; the element keeps its item and
    // skyline flag.
    static_cast<RectF&>(e) = e.rect().united(r);
    invalidateBBox();
}

void Shape::remove(const RectF& r)
{
    invalidateBBox();
    for (auto it = m_elements.begin(); it != m_elements.end(); ++it) {
        // Exact comparison with no tolerance; only the first equal rectangle goes, so duplicates
        // need one call each. The cache was cleared above even when nothing matches.
        if (it->rect() == r) {
            m_elements.erase(it);
            return;
        }
    }
    ON_ASSERT_FAILED(!"Shape::remove: RectF not found in Shape") {}
}

void Shape::remove(const Shape& s)
{
    // One removal per element of s, so two equal rectangles in s remove two equal ones here; each
    // miss trips the assert in remove(RectF).
    for (const ShapeElement& e : s.m_elements) {
        remove(e.rect());
    }
}

void Shape::removeInvisibles()
{
    std::erase_if(m_elements, [](const ShapeElement& e) { return e.item() && !e.item()->visible(); });
    invalidateBBox();
}

void Shape::removeTypes(const std::set<ElementType>& types)
{
    std::erase_if(m_elements, [&types](const ShapeElement& e) { return e.item() && types.count(e.item()->type()); });
    invalidateBBox();
}

void Shape::clear()
{
    m_elements.clear();
    invalidateBBox();
}

Shape& Shape::translate(const PointF& p)
{
    for (ShapeElement& e : m_elements) {
        e.translate(p);
    }
    invalidateBBox();
    return *this;
}

void Shape::translateX(double dx)
{
    for (ShapeElement& e : m_elements) {
        // Right is read before setLeft alters the rectangle; setting both edges from saved values
        // moves the element by dx and keeps its width.
        const double right = e.right();
        e.setLeft(e.left() + dx);
        e.setRight(right + dx);
    }
    invalidateBBox();
}

void Shape::translateY(double dy)
{
    for (ShapeElement& e : m_elements) {
        // Same pattern on the vertical edges: bottom is saved first so both edges end up moved by
        // dy.
        const double bottom = e.bottom();
        e.setTop(e.top() + dy);
        e.setBottom(bottom + dy);
    }
    invalidateBBox();
}

Shape& Shape::scale(const SizeF& s)
{
    for (ShapeElement& e : m_elements) {
        static_cast<RectF&>(e) = e.rect().scaled(s.width(), s.height());
    }
    invalidateBBox();
    return *this;
}

void Shape::adjust(double dx1, double dy1, double dx2, double dy2)
{
    for (ShapeElement& e : m_elements) {
        e.adjust(dx1, dy1, dx2, dy2);
    }
    invalidateBBox();
}

Shape Shape::translated(const PointF& p) const
{
    // Built through add, so the copy is Composite even when this shape is Fixed.
    Shape s;
    s.m_elements.reserve(m_elements.size());
    for (const ShapeElement& e : m_elements) {
        s.add(ShapeElement(e.rect().translated(p), e.item(), e.excludeFromSkyline()));
    }
    return s;
}

Shape Shape::scaled(const SizeF& sz) const
{
    Shape s;
    for (const ShapeElement& e : m_elements) {
        s.add(ShapeElement(e.rect().scaled(sz.width(), sz.height()), e.item(), e.excludeFromSkyline()));
    }
    return s;
}

Shape Shape::adjusted(double dx1, double dy1, double dx2, double dy2) const
{
    Shape s;
    for (const ShapeElement& e : m_elements) {
        // Here the new elements are built from the rectangle alone, so the copy carries no items
        // and no skyline flags.
        s.add(ShapeElement(e.rect().adjusted(dx1, dy1, dx2, dy2)));
    }
    return s;
}

const RectF& Shape::bbox() const
{
    static const RectF kEmpty;
    if (m_elements.empty()) {
        return kEmpty;
    }
    // A single element is its own box; the reference points into m_elements and lasts only until
    // the vector changes.
    if (m_elements.size() == 1) {
        return m_elements.front();
    }
    // A null cache means not yet computed; the union over all elements stays in the mutable cache
    // until a mutator calls invalidateBBox.
    if (m_bboxCache.isNull()) {
        for (const ShapeElement& e : m_elements) {
            m_bboxCache = m_bboxCache.united(e);
        }
    }
    return m_bboxCache;
}

std::vector<RectF> Shape::toRects() const
{
    std::vector<RectF> rects;
    rects.reserve(m_elements.size());
    for (const ShapeElement& e : m_elements) {
        rects.push_back(e);
    }
    return rects;
}

std::optional<ShapeElement> Shape::find_if(const std::function<bool(const ShapeElement&)>& pred) const
{
    for (const ShapeElement& e : m_elements) {
        if (pred(e)) {
            return e;
        }
    }
    return std::nullopt;
}

std::optional<ShapeElement> Shape::find_first(ElementType type) const
{
    return find_if([type](const ShapeElement& e) { return e.item() && e.item()->type() == type; });
}

std::optional<ShapeElement> Shape::get_first() const
{
    if (m_elements.empty()) {
        return std::nullopt;
    }
    return m_elements.front();
}

double Shape::left() const
{
    // Flat elements (height within 1e-9) and fingerings are ignored; the result is the negated
    // smallest left, so lefts of -3 and 2 give 3, how far the shape reaches left of x 0. With
    // nothing counted it returns -kDblLargest.
    double dist = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        if (numberNull(e.height()) || (e.item() && e.item()->type() == ElementType::FINGERING)) {
            continue;
        }
        dist = std::min(dist, e.left());
    }
    return -dist;
}

double Shape::right() const
{
    double dist = -kDblLargest;
    for (const ShapeElement& e : m_elements) {
        dist = std::max(dist, e.right());
    }
    return dist;
}

double Shape::top() const
{
    double dist = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        dist = std::min(dist, e.top());
    }
    return dist;
}

double Shape::bottom() const
{
    double dist = -kDblLargest;
    for (const ShapeElement& e : m_elements) {
        dist = std::max(dist, e.bottom());
    }
    return dist;
}

double Shape::topAtX(double x) const
{
    double y = kDblLargest;
    bool found = false;
    for (const ShapeElement& e : m_elements) {
        // Strict test: an element whose edge lies exactly at x does not count. With none spanning
        // x, the overall top() is returned instead.
        if (e.left() < x && x < e.right()) {
            y = std::min(y, e.top());
            found = true;
        }
    }
    return found ? y : top();
}

double Shape::bottomAtX(double x) const
{
    double y = -kDblLargest;
    bool found = false;
    for (const ShapeElement& e : m_elements) {
        if (e.left() < x && x < e.right()) {
            y = std::max(y, e.bottom());
            found = true;
        }
    }
    return found ? y : bottom();
}

double Shape::rightMostEdgeAtHeight(double yAbove, double yBelow) const
{
    double edge = -kDblLargest;
    for (const ShapeElement& e : m_elements) {
        if (e.top() < yBelow && e.bottom() > yAbove) {
            edge = std::max(edge, e.right());
        }
    }
    return edge;
}

double Shape::leftMostEdgeAtHeight(double yAbove, double yBelow) const
{
    double edge = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        if (e.top() < yBelow && e.bottom() > yAbove) {
            edge = std::min(edge, e.left());
        }
    }
    return edge;
}

double Shape::leftMostEdgeAtTop() const
{
    const double t = top();
    double edge = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        // Tops are matched to the shape's top with the relative tolerance, so elements topping out
        // at 10 and 10 + 1e-9 both count.
        if (numbersEqual(e.top(), t)) {
            edge = std::min(edge, e.left());
        }
    }
    return edge;
}

double Shape::topDistance(const PointF& p) const
{
    double dist = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        // Half-open span: of two abutting elements meeting at p.x, only the one starting there
        // counts. Positive when the element top lies at a larger y than p; kDblLargest when no
        // element spans p.x.
        if (e.left() <= p.x() && p.x() < e.right()) {
            dist = std::min(dist, e.top() - p.y());
        }
    }
    return dist;
}

double Shape::bottomDistance(const PointF& p) const
{
    double dist = kDblLargest;
    for (const ShapeElement& e : m_elements) {
        if (e.left() <= p.x() && p.x() < e.right()) {
            dist = std::min(dist, p.y() - e.bottom());
        }
    }
    return dist;
}

namespace {
// Calls f for each pair of an element of the lower shape and one of the upper shape
// that overlap horizontally within the clearance; flat and zero-width elements are left out.
template<typename F>
void forOverlappingPairs(const std::vector<ShapeElement>& upper, const std::vector<ShapeElement>& lower, double c, F f)
{
    for (const ShapeElement& l : lower) {
        // Elements with no positive height or with zero width never take part, which leaves
        // spacing elements from addHorizontalSpacing out.
        if (l.height() <= 0.0 || l.left() == l.right()) {
            continue;
        }
        for (const ShapeElement& u : upper) {
            if (u.height() <= 0.0 || u.left() == u.right()) {
                continue;
            }
            // Horizontal overlap widened by c: l from 0 to 10 and u from 12 to 20 with c 3 give 13
            // > 12 and 23 > 0, so the pair counts.
            if (l.right() + c > u.left() && u.right() + c > l.left()) {
                f(u, l);
            }
        }
    }
}
}

double Shape::minVerticalDistance(const Shape& lower, double c) const
{
    if (empty() || lower.empty()) {
        return 0.0;
    }
    double dist = -kDblLargest;
    // The largest overlap of an upper bottom over a lower top: an upper bottom at 5 and a lower
    // top at 2 give 3, how far lower must move down. Without any overlapping pair the result stays
    // -kDblLargest.
    forOverlappingPairs(m_elements, lower.m_elements, c, [&dist](const ShapeElement& u, const ShapeElement& l) {
        dist = std::max(dist, u.bottom() - l.top());
    });
    return dist;
}

double Shape::verticalClearance(const Shape& lower, double c) const
{
    if (empty() || lower.empty()) {
        return 0.0;
    }
    double dist = kDblLargest;
    // The smallest gap between a lower top and an upper bottom; kDblLargest when no pair overlaps
    // horizontally.
    forOverlappingPairs(m_elements, lower.m_elements, c, [&dist](const ShapeElement& u, const ShapeElement& l) {
        dist = std::min(dist, l.top() - u.bottom());
    });
    return dist;
}

bool Shape::clearsVertically(const Shape& lower) const
{
    if (empty() || lower.empty()) {
        return true;
    }
    for (const ShapeElement& l : lower.m_elements) {
        // Unlike forOverlappingPairs, only zero-width elements are skipped, so flat ones take
        // part, and there is no horizontal clearance.
        if (l.left() == l.right()) {
            continue;
        }
        for (const ShapeElement& u : m_elements) {
            if (u.left() == u.right()) {
                continue;
            }
            if (l.right() > u.left() && u.right() > l.left()) {
                // Taking max and min of top and bottom gives the right edges even for a rectangle
                // with negative height.
                const double uLower = std::max(u.top(), u.bottom());
                const double lUpper = std::min(l.top(), l.bottom());
                // Touching counts as a clash: an upper element ending at 4 and a lower one
                // starting at 4 return false.
                if (lUpper <= uLower) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Shape::contains(const PointF& p) const
{
    for (const ShapeElement& e : m_elements) {
        if (e.contains(p)) {
            return true;
        }
    }
    return false;
}

bool Shape::intersects(const RectF& r) const
{
    for (const ShapeElement& e : m_elements) {
        if (e.intersects(r)) {
            return true;
        }
    }
    return false;
}

bool Shape::intersects(const Shape& other) const
{
    for (const ShapeElement& e : other.m_elements) {
        if (intersects(e.rect())) {
            return true;
        }
    }
    return false;
}

bool Shape::intersects(const PointF& offset, const Shape& other, const PointF& otherOffset) const
{
    for (const ShapeElement& o : other.m_elements) {
        // Each rectangle of other is translated once per outer pass, while the rectangles of this
        // shape are translated for every pair.
        const RectF r = o.rect().translated(otherOffset);
        for (const ShapeElement& e : m_elements) {
            if (e.rect().translated(offset).intersects(r)) {
                return true;
            }
        }
    }
    return false;
}

void Shape::paint(orva::draw::Painter& painter) const
{
    for (const ShapeElement& e : m_elements) {
        painter.drawRect(e.rect());
    }
}

void tes::engraving::dump(const ShapeElement& e, std::stringstream& ss)
{
    ss << "item: ";
    if (e.item()) {
        const orva::AsciiStringView name = TConv::toXml(e.item()->type());
        ss.write(name.ascii(), static_cast<std::streamsize>(name.size()));
    } else {
        ss << "no";
    }
    ss << " rect: {x: " << e.x() << ", y: " << e.y() << ", w: " << e.width() << ", h: " << e.height() << "}";
}

void tes::engraving::dump(const Shape& s, std::stringstream& ss)
{
    ss << "Shape size: " << s.size() << "\n";
    for (const ShapeElement& e : s.elements()) {
        ss << "  ";
        dump(e, ss);
        ss << "\n";
    }
}

std::string tes::engraving::dump(const Shape& s)
{
    std::stringstream ss;
    dump(s, ss);
    return ss.str();
}
