#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// Points, sizes, scales, lines and rectangles over a coordinate type. The whole
// system uses them over double (PointF, SizeF, ScaleF, LineF, RectF) for layout,
// painting and hit testing.
//
// Two rules run through every floating-point operation here:
// - Finite results: a coordinate that comes out NaN or infinite is stored as +0, so
//   that one bad value in a long chain of layout sums cannot poison every position
//   computed after it. Constructors and setters apply the same guard.
// - Fuzzy comparison: sizes and edges compare with the tolerance kGeometryEpsilon,
//   relative for equality (|a - b| <= max(|a|, |b|) * eps, so only 0 equals 0) and
//   absolute for "null" tests (|v| <= eps).
namespace orva {
// Two units in the last place above the double nearest to 1e-7.
inline constexpr double kGeometryEpsilon = 0x1.ad7f29abcaf4ap-24;

template<typename T>
inline T finiteOrZero(T v)
{
    // An exponent of all ones marks NaN and the infinities. Testing the bits is
    // several times faster than std::isfinite in the long sums of layout code.
    if constexpr (std::is_same_v<T, double>) {
        constexpr uint64_t kExp = 0x7ff0000000000000ull;
        return (std::bit_cast<uint64_t>(v) & kExp) != kExp ? v : 0.0;
    } else if constexpr (std::is_same_v<T, float>) {
        constexpr uint32_t kExp = 0x7f800000u;
        return (std::bit_cast<uint32_t>(v) & kExp) != kExp ? v : 0.0f;
    } else if constexpr (std::is_floating_point_v<T>) {
        return std::isfinite(v) ? v : T(0);
    } else {
        return v;
    }
}

template<typename T>
inline bool isGeometryNull(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::abs(v) <= T(kGeometryEpsilon);
    } else {
        return v == T(0);
    }
}

template<typename T>
inline bool isGeometryEqual(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::abs(a - b) <= std::max(std::abs(a), std::abs(b)) * T(kGeometryEpsilon);
    } else {
        return a == b;
    }
}

// Half of a value: exact for reals, rounded toward zero for integers.
template<typename T>
inline T halfOf(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return v * T(0.5);
    } else {
        return v / T(2);
    }
}

// Quotient guarded like every other result; an integer division by 0 gives 0.
template<typename T>
inline T guardedDiv(T v, T c)
{
    if constexpr (std::is_floating_point_v<T>) {
        return finiteOrZero(v / c);
    } else {
        return c == T(0) ? T(0) : T(v / c);
    }
}

template<typename T>
class PointX
{
public:
    constexpr PointX() = default;
    PointX(T x, T y)
        : m_x(finiteOrZero(x)), m_y(finiteOrZero(y)) {}

    T x() const { return m_x; }
    T y() const { return m_y; }
    void setX(T x) { m_x = finiteOrZero(x); }
    void setY(T y) { m_y = finiteOrZero(y); }

    // Both coordinates within the tolerance of 0.
    bool isNull() const { return isGeometryNull(m_x) && isGeometryNull(m_y); }

    bool operator==(const PointX& o) const { return isGeometryEqual(m_x, o.m_x) && isGeometryEqual(m_y, o.m_y); }
    bool operator!=(const PointX& o) const { return !operator==(o); }

    PointX operator+(const PointX& o) const { return PointX(m_x + o.m_x, m_y + o.m_y); }
    PointX operator-(const PointX& o) const { return PointX(m_x - o.m_x, m_y - o.m_y); }
    PointX operator-() const { return PointX(-m_x, -m_y); }
    PointX operator*(T c) const { return PointX(m_x * c, m_y * c); }
    // Division by 0 gives 0 in both coordinates.
    PointX operator/(T c) const { return PointX(guardedDiv(m_x, c), guardedDiv(m_y, c)); }

    PointX& operator+=(const PointX& o)
    {
        m_x = finiteOrZero(m_x + o.m_x);
        m_y = finiteOrZero(m_y + o.m_y);
        return *this;
    }

    PointX& operator-=(const PointX& o)
    {
        m_x = finiteOrZero(m_x - o.m_x);
        m_y = finiteOrZero(m_y - o.m_y);
        return *this;
    }

    PointX& operator*=(T c) { return *this = *this * c; }
    PointX& operator/=(T c) { return *this = *this / c; }

    friend PointX operator*(T c, const PointX& p) { return p * c; }

    static T dotProduct(const PointX& a, const PointX& b)
    {
        return finiteOrZero(finiteOrZero(a.m_x * b.m_x) + finiteOrZero(a.m_y * b.m_y));
    }

    QPointF toQPointF() const { return QPointF(m_x, m_y); }
    static PointX fromQPointF(const QPointF& p) { return PointX(T(p.x()), T(p.y())); }

private:
    T m_x = T(0);
    T m_y = T(0);
};

template<typename T>
class SizeX
{
public:
    constexpr SizeX() = default;
    SizeX(T w, T h)
        : m_w(finiteOrZero(w)), m_h(finiteOrZero(h)) {}

    T width() const { return m_w; }
    T height() const { return m_h; }
    void setWidth(T w) { m_w = finiteOrZero(w); }
    void setHeight(T h) { m_h = finiteOrZero(h); }

    // Null: both sides within the tolerance of 0. Empty: a side that is not positive.
    bool isNull() const { return isGeometryNull(m_w) && isGeometryNull(m_h); }
    bool isEmpty() const { return !(m_w > T(0) && m_h > T(0)); }
    bool isValid() const { return m_w >= T(0) && m_h >= T(0); }

    SizeX transposed() const { return SizeX(m_h, m_w); }

    bool operator==(const SizeX& o) const { return isGeometryEqual(m_w, o.m_w) && isGeometryEqual(m_h, o.m_h); }
    bool operator!=(const SizeX& o) const { return !operator==(o); }

    SizeX operator+(const SizeX& o) const { return SizeX(m_w + o.m_w, m_h + o.m_h); }
    SizeX operator-(const SizeX& o) const { return SizeX(m_w - o.m_w, m_h - o.m_h); }
    SizeX operator*(T c) const { return SizeX(m_w * c, m_h * c); }
    SizeX operator/(T c) const { return SizeX(guardedDiv(m_w, c), guardedDiv(m_h, c)); }
    SizeX& operator*=(T c) { return *this = *this * c; }
    SizeX& operator/=(T c) { return *this = *this / c; }
    friend SizeX operator*(T c, const SizeX& s) { return s * c; }

    QSizeF toQSizeF() const { return QSizeF(m_w, m_h); }
    QSize toQSize() const { return QSizeF(m_w, m_h).toSize(); }
    static SizeX fromQSizeF(const QSizeF& s) { return SizeX(T(s.width()), T(s.height())); }
    static SizeX fromQSize(const QSize& s) { return SizeX(T(s.width()), T(s.height())); }

private:
    T m_w = T(0);
    T m_h = T(0);
};

// A horizontal and a vertical scale factor. A type of its own (not a size) so that
// values that carry a scale stay apart from values that carry a size.
template<typename T>
class ScaleX
{
public:
    constexpr ScaleX() = default;
    ScaleX(T w, T h)
        : m_w(finiteOrZero(w)), m_h(finiteOrZero(h)) {}

    T width() const { return m_w; }
    T height() const { return m_h; }
    void setWidth(T w) { m_w = finiteOrZero(w); }
    void setHeight(T h) { m_h = finiteOrZero(h); }

    bool operator==(const ScaleX& o) const { return isGeometryEqual(m_w, o.m_w) && isGeometryEqual(m_h, o.m_h); }
    bool operator!=(const ScaleX& o) const { return !operator==(o); }

    ScaleX operator*(T c) const { return ScaleX(m_w * c, m_h * c); }

    QSizeF toQSizeF() const { return QSizeF(m_w, m_h); }
    static ScaleX fromQSizeF(const QSizeF& s) { return ScaleX(T(s.width()), T(s.height())); }

private:
    T m_w = T(0);
    T m_h = T(0);
};

template<typename T>
class LineX
{
public:
    constexpr LineX() = default;
    LineX(const PointX<T>& p1, const PointX<T>& p2)
        : m_p1(p1), m_p2(p2) {}
    LineX(T x1, T y1, T x2, T y2)
        : m_p1(x1, y1), m_p2(x2, y2) {}

    const PointX<T>& p1() const { return m_p1; }
    const PointX<T>& p2() const { return m_p2; }
    T x1() const { return m_p1.x(); }
    T y1() const { return m_p1.y(); }
    T x2() const { return m_p2.x(); }
    T y2() const { return m_p2.y(); }
    T dx() const { return finiteOrZero(m_p2.x() - m_p1.x()); }
    T dy() const { return finiteOrZero(m_p2.y() - m_p1.y()); }

    void setP1(const PointX<T>& p) { m_p1 = p; }
    void setP2(const PointX<T>& p) { m_p2 = p; }
    void setLine(T x1, T y1, T x2, T y2) { m_p1 = PointX<T>(x1, y1); m_p2 = PointX<T>(x2, y2); }

    double length() const { return finiteOrZero(std::hypot(double(dx()), double(dy()))); }
    // Both ends at the same place (within the tolerance).
    bool isNull() const { return m_p1 == m_p2; }

    void translate(const PointX<T>& d) { m_p1 += d; m_p2 += d; }
    LineX translated(const PointX<T>& d) const { return LineX(m_p1 + d, m_p2 + d); }

    bool operator==(const LineX& o) const { return m_p1 == o.m_p1 && m_p2 == o.m_p2; }
    bool operator!=(const LineX& o) const { return !operator==(o); }

    QLineF toQLineF() const { return QLineF(m_p1.toQPointF(), m_p2.toQPointF()); }
    static LineX fromQLineF(const QLineF& l)
    {
        return LineX(PointX<T>::fromQPointF(l.p1()), PointX<T>::fromQPointF(l.p2()));
    }

private:
    PointX<T> m_p1;
    PointX<T> m_p2;
};

// A rectangle is x, y, width and height, y growing downwards. Width and height may
// be negative; the operations that look at edges use the normalised rectangle
// (left = x + min(width, 0), right = x + max(width, 0), likewise top and bottom).
// The edge setters follow the usual toolkit convention: setLeft (setX) moves the left
// edge and keeps the right one, setRight changes the width only.
template<typename T>
class RectX
{
public:
    constexpr RectX() = default;
    RectX(T x, T y, T w, T h)
        : m_x(finiteOrZero(x)), m_y(finiteOrZero(y)), m_w(finiteOrZero(w)), m_h(finiteOrZero(h)) {}
    RectX(const PointX<T>& topLeft, const SizeX<T>& size)
        : m_x(topLeft.x()), m_y(topLeft.y()), m_w(size.width()), m_h(size.height()) {}
    RectX(const PointX<T>& topLeft, const PointX<T>& bottomRight)
        : RectX(topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()) {}

    T x() const { return m_x; }
    T y() const { return m_y; }
    T width() const { return m_w; }
    T height() const { return m_h; }

    T left() const { return m_x; }
    T top() const { return m_y; }
    T right() const { return finiteOrZero(m_x + m_w); }
    T bottom() const { return finiteOrZero(m_y + m_h); }

    PointX<T> topLeft() const { return PointX<T>(m_x, m_y); }
    PointX<T> topRight() const { return PointX<T>(right(), m_y); }
    PointX<T> bottomLeft() const { return PointX<T>(m_x, bottom()); }
    PointX<T> bottomRight() const { return PointX<T>(right(), bottom()); }
    SizeX<T> size() const { return SizeX<T>(m_w, m_h); }

    PointX<T> center() const
    {
        return PointX<T>(finiteOrZero(m_x + finiteOrZero(halfOf(m_w))),
                         finiteOrZero(m_y + finiteOrZero(halfOf(m_h))));
    }

    // Null: both width and height within the tolerance of 0. Empty: a side that is
    // not positive. Valid: both sides positive.
    bool isNull() const { return isGeometryNull(m_w) && isGeometryNull(m_h); }
    bool isEmpty() const { return !(m_w > T(0) && m_h > T(0)); }
    bool isValid() const { return m_w > T(0) && m_h > T(0); }

    void setX(T x) { setLeft(x); }
    void setY(T y) { setTop(y); }
    void setLeft(T l) { const T r = right(); m_x = finiteOrZero(l); m_w = finiteOrZero(r - m_x); }
    void setTop(T t) { const T b = bottom(); m_y = finiteOrZero(t); m_h = finiteOrZero(b - m_y); }
    void setRight(T r) { m_w = finiteOrZero(r - m_x); }
    void setBottom(T b) { m_h = finiteOrZero(b - m_y); }
    void setWidth(T w) { m_w = finiteOrZero(w); }
    void setHeight(T h) { m_h = finiteOrZero(h); }
    void setSize(const SizeX<T>& s) { m_w = s.width(); m_h = s.height(); }
    void setTopLeft(const PointX<T>& p) { setLeft(p.x()); setTop(p.y()); }
    void setBottomRight(const PointX<T>& p) { setRight(p.x()); setBottom(p.y()); }
    void setRect(T x, T y, T w, T h) { *this = RectX(x, y, w, h); }
    void setCoords(T x1, T y1, T x2, T y2) { *this = RectX(x1, y1, x2 - x1, y2 - y1); }

    void moveTo(T x, T y) { m_x = finiteOrZero(x); m_y = finiteOrZero(y); }
    void moveTo(const PointX<T>& p) { m_x = p.x(); m_y = p.y(); }
    void moveLeft(T x) { m_x = finiteOrZero(x); }
    void moveTop(T y) { m_y = finiteOrZero(y); }
    void moveRight(T r) { m_x = finiteOrZero(r - m_w); }
    void moveBottom(T b) { m_y = finiteOrZero(b - m_h); }
    void moveCenter(const PointX<T>& p)
    {
        m_x = finiteOrZero(p.x() - finiteOrZero(halfOf(m_w)));
        m_y = finiteOrZero(p.y() - finiteOrZero(halfOf(m_h)));
    }

    // A non-finite offset counts as 0, as it does when it travels in a point.
    void translate(T dx, T dy) { translate(PointX<T>(dx, dy)); }
    void translate(const PointX<T>& p) { m_x = finiteOrZero(m_x + p.x()); m_y = finiteOrZero(m_y + p.y()); }
    RectX translated(T dx, T dy) const { return translated(PointX<T>(dx, dy)); }
    RectX translated(const PointX<T>& p) const
    {
        return RectX(m_x + p.x(), m_y + p.y(), finiteOrZero(m_w), finiteOrZero(m_h));
    }

    // Moves the top-left corner by (dx1, dy1) and the bottom-right corner by (dx2, dy2).
    void adjust(T dx1, T dy1, T dx2, T dy2)
    {
        m_x = finiteOrZero(m_x + finiteOrZero(dx1));
        m_y = finiteOrZero(m_y + finiteOrZero(dy1));
        m_w = finiteOrZero(m_w + finiteOrZero(dx2 - dx1));
        m_h = finiteOrZero(m_h + finiteOrZero(dy2 - dy1));
    }

    RectX adjusted(T dx1, T dy1, T dx2, T dy2) const
    {
        return RectX(m_x + dx1, m_y + dy1,
                     finiteOrZero(finiteOrZero(m_w + dx2) - dx1),
                     finiteOrZero(finiteOrZero(m_h + dy2) - dy1));
    }

    RectX normalized() const
    {
        RectX r = *this;
        if (r.m_w < T(0)) {
            r.m_x = finiteOrZero(r.m_x + r.m_w);
            r.m_w = -r.m_w;
        }
        if (r.m_h < T(0)) {
            r.m_y = finiteOrZero(r.m_y + r.m_h);
            r.m_h = -r.m_h;
        }
        return r;
    }

    RectX scaled(T sx, T sy) const { return RectX(m_x * sx, m_y * sy, m_w * sx, m_h * sy); }

    // Edges included; a rectangle without width or height (within the tolerance)
    // contains nothing.
    bool contains(const PointX<T>& p) const
    {
        const Edges e = edges();
        if (isGeometryEqual(e.l, e.r) || isGeometryEqual(e.t, e.b)) {
            return false;
        }
        return e.l <= p.x() && p.x() <= e.r && e.t <= p.y() && p.y() <= e.b;
    }

    // Every edge of the other lies on or inside the matching edge of this one, edges
    // within the tolerance counting as on it; a rectangle without width or height
    // contains nothing.
    bool contains(const RectX& o) const
    {
        const Edges a = edges();
        if (isGeometryEqual(a.l, a.r) || isGeometryEqual(a.t, a.b)) {
            return false;
        }
        const Edges b = o.edges();
        auto notBefore = [](T v, T edge) { return v >= edge || isGeometryEqual(v, edge); };
        auto notAfter = [](T v, T edge) { return v <= edge || isGeometryEqual(v, edge); };
        return notBefore(b.l, a.l) && notAfter(b.r, a.r) && notBefore(b.t, a.t) && notAfter(b.b, a.b);
    }

    // True only for an overlap of positive area: rectangles that touch along an edge,
    // or overlap within the tolerance of one, do not intersect; a rectangle without
    // width or height intersects nothing.
    bool intersects(const RectX& o) const
    {
        const Edges a = edges();
        const Edges b = o.edges();
        if (isGeometryEqual(a.l, a.r) || isGeometryEqual(b.l, b.r)) {
            return false;
        }
        if (!(a.l <= b.r) || isGeometryEqual(a.l, b.r)) {
            return false;
        }
        if (!(b.l <= a.r) || isGeometryEqual(b.l, a.r)) {
            return false;
        }
        if (isGeometryEqual(a.t, a.b) || isGeometryEqual(b.t, b.b)) {
            return false;
        }
        if (!(a.t <= b.b) || isGeometryEqual(a.t, b.b)) {
            return false;
        }
        if (!(b.t <= a.b) || isGeometryEqual(b.t, a.b)) {
            return false;
        }
        return true;
    }

    // The common part (normalised), or (0, 0, 0, 0) when the two do not intersect.
    RectX intersected(const RectX& o) const
    {
        if (!intersects(o)) {
            return RectX();
        }
        const Edges a = edges();
        const Edges b = o.edges();
        const T l = std::max(a.l, b.l);
        const T t = std::max(a.t, b.t);
        return RectX(l, t, finiteOrZero(std::min(a.r, b.r) - l), finiteOrZero(std::min(a.b, b.b) - t));
    }

    // The bounding rectangle of both (normalised). A rectangle whose width and height
    // are both within the tolerance of 0 is empty and yields the other unchanged.
    RectX united(const RectX& o) const
    {
        if (isNull()) {
            return o;
        }
        if (o.isNull()) {
            return *this;
        }
        const Edges a = edges();
        const Edges b = o.edges();
        const T l = std::min(a.l, b.l);
        const T t = std::min(a.t, b.t);
        return RectX(l, t, std::max(a.r, b.r) - l, std::max(a.b, b.b) - t);
    }

    RectX operator|(const RectX& o) const { return united(o); }
    RectX operator&(const RectX& o) const { return intersected(o); }
    RectX& operator|=(const RectX& o) { return *this = united(o); }
    RectX& operator&=(const RectX& o) { return *this = intersected(o); }

    // Each of the four values equal within the relative tolerance.
    bool operator==(const RectX& o) const
    {
        return isGeometryEqual(m_x, o.m_x) && isGeometryEqual(m_y, o.m_y)
               && isGeometryEqual(m_w, o.m_w) && isGeometryEqual(m_h, o.m_h);
    }

    bool operator!=(const RectX& o) const { return !operator==(o); }

    QRectF toQRectF() const { return QRectF(m_x, m_y, m_w, m_h); }
    QRect toQRect() const { return toQRectF().toRect(); }
    static RectX fromQRectF(const QRectF& r) { return RectX(T(r.x()), T(r.y()), T(r.width()), T(r.height())); }
    static RectX fromQRect(const QRect& r) { return RectX(T(r.x()), T(r.y()), T(r.width()), T(r.height())); }

private:
    struct Edges {
        T l, r, t, b;
    };

    Edges edges() const
    {
        const T w = finiteOrZero(m_w);
        const T h = finiteOrZero(m_h);
        return { m_x + std::min(w, T(0)), m_x + std::max(w, T(0)), m_y + std::min(h, T(0)), m_y + std::max(h, T(0)) };
    }

    T m_x = T(0);
    T m_y = T(0);
    T m_w = T(0);
    T m_h = T(0);
};

using PointF = PointX<double>;
using SizeF = SizeX<double>;
using ScaleF = ScaleX<double>;
using LineF = LineX<double>;
using RectF = RectX<double>;
}
