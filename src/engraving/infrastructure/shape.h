/*
 * Declares the element that pairs a rectangle with an item and the shape built from a list of them
 * with its cached bounding box. Items are held as raw const pointers and not owned; every Shape
 * mutator clears the cache, while edits made through the non-const elements() must clear it by
 * calling invalidateBBox.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/types/geometry.h"
#include "engraving/types/types.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;

//! One rectangle of a shape with the item it belongs to.
class ShapeElement : public orva::RectF
{
public:
    ShapeElement() = default;
    // Not explicit, so a plain RectF converts to an element with no item wherever one is expected.
    ShapeElement(const orva::RectF& f, const EngravingItem* p = nullptr)
        : orva::RectF(f), m_item(p) {}
    ShapeElement(const orva::RectF& f, const EngravingItem* p, bool excludeFromSkyline)
        : orva::RectF(f), m_item(p), m_excludeFromSkyline(excludeFromSkyline) {}

    const EngravingItem* item() const { return m_item; }
    void setItem(const EngravingItem* item) { m_item = item; }

    bool excludeFromSkyline() const { return m_excludeFromSkyline; }
    void setExcludeFromSkyline(bool v) { m_excludeFromSkyline = v; }

    // The element's geometry without its item, for calls that take a RectF.
    const orva::RectF& rect() const { return *this; }

private:
    // Not owned; null means no item, which removeInvisibles and removeTypes keep and find_first
    // never matches.
    const EngravingItem* m_item = nullptr;
    // When set, Skyline and SkylineLine ignore the element in add.
    bool m_excludeFromSkyline = false;
};

//! The outline of an item or of a group of items: an ordered list of rectangles.
class Shape
{
public:
    // Fixed: a single rectangle that setBBox can replace. Composite: built by add, where setBBox
    // is refused.
    enum class Type : unsigned char {
        Fixed = 0,
        Composite = 1,
    };

    Shape() = default;
    Shape(const orva::RectF& r, const EngravingItem* p = nullptr, Type t = Type::Fixed);
    Shape(const std::vector<orva::RectF>& rects, const EngravingItem* p = nullptr);

    Type type() const { return m_type; }

    void add(const ShapeElement& e);
    void add(const orva::RectF& r, const EngravingItem* p = nullptr) { add(ShapeElement(r, p)); }
    void add(const Shape& s);
    //! add(s.translated(offset)) without the translated copy.
    void addTranslated(const Shape& s, const orva::PointF& offset);
    // Adds a zero-height element at y 0 spanning left to right, widened slightly when both are
    // equal.
    void addHorizontalSpacing(const EngravingItem* item, double left, double right);

    void setBBox(const orva::RectF& r, const EngravingItem* p = nullptr);
    //! Becomes Shape(r, p) in place, keeping its memory for the next rectangles.
    void reset(const orva::RectF& r, const EngravingItem* p = nullptr);
    // Unions r into the first element, creating it when the shape is empty; the type is not
    // changed.
    void addBBox(const orva::RectF& r);

    // Removes the first element whose rectangle equals r exactly.
    void remove(const orva::RectF& r);
    void remove(const Shape& s);
    void removeInvisibles();
    void removeTypes(const std::set<ElementType>& types);

    void clear();
    bool empty() const { return m_elements.empty(); }
    size_t size() const { return m_elements.size(); }

    Shape& translate(const orva::PointF& p);
    void translateX(double dx);
    void translateY(double dy);
    Shape& scale(const orva::SizeF& s);
    void adjust(double dx1, double dy1, double dx2, double dy2);
    void pad(double p) { adjust(-p, -p, p, p); }
    // A null box marks the cache as stale.
    void invalidateBBox() { m_bboxCache = orva::RectF(); }

    Shape translated(const orva::PointF& p) const;
    Shape scaled(const orva::SizeF& s) const;
    Shape adjusted(double dx1, double dy1, double dx2, double dy2) const;
    Shape padded(double p) const { return adjusted(-p, -p, p, p); }

    const orva::RectF& bbox() const;
    std::vector<orva::RectF> toRects() const;
    const std::vector<ShapeElement>& elements() const { return m_elements; }
    // Edits through this reference bypass invalidateBBox; SkylineLine calls it after changing
    // elements this way.
    std::vector<ShapeElement>& elements() { return m_elements; }

    std::optional<ShapeElement> find_if(const std::function<bool(const ShapeElement&)>& pred) const;
    std::optional<ShapeElement> find_first(ElementType type) const;
    std::optional<ShapeElement> get_first() const;

    // Negated: a positive result is how far the shape reaches left of x 0.
    double left() const;
    double right() const;
    double top() const;
    double bottom() const;
    double topAtX(double x) const;
    double bottomAtX(double x) const;
    double rightMostEdgeAtHeight(double yAbove, double yBelow) const;
    double leftMostEdgeAtHeight(double yAbove, double yBelow) const;
    double leftMostEdgeAtTop() const;
    double topDistance(const orva::PointF& p) const;
    double bottomDistance(const orva::PointF& p) const;

    // How far lower must move down so that no horizontally overlapping pair overlaps vertically; 0
    // when either shape is empty.
    double minVerticalDistance(const Shape& lower, double horizontalClearance = 0.0) const;
    double verticalClearance(const Shape& lower, double horizontalClearance = 0.0) const;
    bool clearsVertically(const Shape& lower) const;

    bool contains(const orva::PointF& p) const;
    bool intersects(const orva::RectF& r) const;
    bool intersects(const Shape& other) const;
    //! Whether this shape moved by offset meets other moved by otherOffset: the test of the
    //! two translated copies, without making them.
    bool intersects(const orva::PointF& offset, const Shape& other, const orva::PointF& otherOffset) const;

    void paint(orva::draw::Painter& painter) const;

private:
    Type m_type = Type::Fixed;
    std::vector<ShapeElement> m_elements;
    // Mutable so the const bbox() can fill it.
    mutable orva::RectF m_bboxCache;
};

void dump(const ShapeElement& e, std::stringstream& ss);
void dump(const Shape& s, std::stringstream& ss);
std::string dump(const Shape& s);
}
