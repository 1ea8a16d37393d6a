#pragma once

#include <cstdint>
#include <vector>

#include "global/types/geometry.h"

#include "bezier.h"

class QPainterPath;

namespace orva::draw {
// A vector outline of moves, lines and cubic curves forming one or more subpaths.
// Rectangles, ellipses and arcs are added as lines and cubic curves. Invalid coordinates
// (NaN, infinite or of magnitude 1e128 and above) are ignored silently.
class PainterPath
{
public:
    enum class ElementType : int32_t {
        MoveToElement = 0,
        LineToElement = 1,
        CurveToElement = 2,     // first control point of a cubic curve
        CurveToDataElement = 3, // second control point, then the end point
    };

    enum class FillRule : int32_t {
        OddEvenFill = 0,
        WindingFill = 1,
    };

    struct Element {
        double x = 0.0;
        double y = 0.0;
        ElementType type = ElementType::MoveToElement;

        PointF point() const { return PointF(x, y); }
        bool isMoveTo() const { return type == ElementType::MoveToElement; }
        bool isLineTo() const { return type == ElementType::LineToElement; }
        bool isCurveTo() const { return type == ElementType::CurveToElement; }
    };

    PainterPath() = default;

    void moveTo(const PointF& p);
    void moveTo(double x, double y) { moveTo(PointF(x, y)); }
    void lineTo(const PointF& p);
    void lineTo(double x, double y) { lineTo(PointF(x, y)); }
    void cubicTo(const PointF& c1, const PointF& c2, const PointF& e);
    void cubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey)
    {
        cubicTo(PointF(c1x, c1y), PointF(c2x, c2y), PointF(ex, ey));
    }
    void closeSubpath();

    void addRect(const RectF& r);
    void addRect(double x, double y, double w, double h) { addRect(RectF(x, y, w, h)); }
    void addEllipse(const RectF& r);
    void addRoundedRect(const RectF& r, double xRadius, double yRadius);

    // Angles in degrees, counter-clockwise with y pointing up; 0 is the middle of the right edge.
    void arcMoveTo(const RectF& r, double angle);
    void arcTo(const RectF& r, double startAngle, double sweepLength);

    void translate(double dx, double dy);
    void translate(const PointF& offset) { translate(offset.x(), offset.y()); }

    // The cached bounds, recomputed when stale. Move elements count.
    RectF boundingRect() const;
    void computeBoundingRect() const;

    size_t elementCount() const { return m_elements.size(); }
    // The index must be below elementCount().
    const Element& elementAt(size_t i) const { return m_elements[i]; }

    // No elements, or just one move.
    bool isEmpty() const;

    FillRule fillRule() const;
    void setFillRule(FillRule fillRule);

    void setDirty();

    static bool hasValidCoords(const PointF& p);
    static bool hasValidCoords(const RectF& r);

    // The tight bounding rectangle of the curve.
    static RectF painterpathBezierExtrema(const Bezier& b);

    static QPainterPath toQPainterPath(const PainterPath& path);

private:
    friend class Transform;

    void ensureData();

    int32_t m_cStart = 0;
    mutable RectF m_bounds;
    bool m_requireMoveTo = false;
    mutable bool m_dirtyBounds = false;
    FillRule m_fillRule = FillRule::OddEvenFill;
    std::vector<Element> m_elements;
};

// The curve parameter of the quarter-ellipse approximation at an angle of 0 to 90 degrees.
double angleForArc(double angle);

// The points on the ellipse inscribed in r at the angle and at angle + length; either
// output may be null.
void findEllipseCoords(const RectF& r, double angle, double length, PointF* startPoint, PointF* endPoint);

// The curves of an elliptic arc: returns the start point and fills curves with up to 15
// points (three per cubic curve), setting pointCount.
PointF curvesForArc(const RectF& rect, double startAngle, double sweepLength, PointF* curves, int* pointCount);
}
