/*
 * Builds a vector path as a flat list of move, line and cubic elements, converts it to a
 * QPainterPath, and turns elliptical arcs into cubic Bézier pieces. A curve takes three elements:
 * a CurveTo holding the first control point and two CurveToData holding the second control point
 * and the end; the bounds scan and the Qt conversion both read that layout. moveTo records where a
 * subpath starts for closeSubpath, and after a close or a whole shape the next line or curve first
 * repeats the last point as a new MoveTo. Bounds are cached and recomputed lazily after edits.
 */
#include "painterpath.h"

#include <algorithm>
#include <cmath>

#include <QPainterPath>

#include "global/log.h"

#include "global/realfn.h"

using namespace orva;
using namespace orva::draw;

namespace {
// The quarter-ellipse approximation: control points at kKappa of the half axes.
constexpr double kKappa = 0.5522847498;
constexpr double kPi = 3.14159265358979323846;

// Rejects NaN, infinities and magnitudes of 1e128 or more; the public methods drop such input
// without a trace.
bool isValidCoord(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e128;
}

// Angles far beyond any real drawing are reduced first so that no conversion to int overflows.
double reduceHugeAngle(double a)
{
    // Below 1e9 the angle is kept as given, so negative and over-360 angles stay for the segment
    // arithmetic; only larger ones are taken mod 360.
    return std::fabs(a) < 1e9 ? a : std::fmod(a, 360.0);
}
}

void PainterPath::ensureData()
{
    // Seeds a MoveTo at (0, 0) so back() is always valid; a first moveTo overwrites it, while a
    // first lineTo draws from the origin.
    if (m_elements.empty()) {
        m_elements.reserve(16);
        m_elements.push_back({ 0.0, 0.0, ElementType::MoveToElement });
    }
}

void PainterPath::setDirty()
{
    m_dirtyBounds = true;
}

bool PainterPath::hasValidCoords(const PointF& p)
{
    return isValidCoord(p.x()) && isValidCoord(p.y());
}

bool PainterPath::hasValidCoords(const RectF& r)
{
    return isValidCoord(r.x()) && isValidCoord(r.y()) && isValidCoord(r.width()) && isValidCoord(r.height());
}

void PainterPath::moveTo(const PointF& p)
{
    if (!hasValidCoords(p)) {
        return;
    }

    ensureData();
    m_requireMoveTo = false;
    setDirty();

    Element& last = m_elements.back();
    // Consecutive moves collapse into one element: moveTo(1,1) then moveTo(5,5) leaves a single
    // MoveTo at (5,5).
    if (last.type == ElementType::MoveToElement) {
        last.x = p.x();
        last.y = p.y();
    } else {
        m_elements.push_back({ p.x(), p.y(), ElementType::MoveToElement });
    }
    // Remembers where this subpath starts so closeSubpath knows where to return.
    m_cStart = static_cast<int32_t>(m_elements.size()) - 1;
}

void PainterPath::lineTo(const PointF& p)
{
    if (!hasValidCoords(p)) {
        return;
    }

    ensureData();
    setDirty();

    // After a close, the next segment starts a new subpath at the point the last one ended.
    if (m_requireMoveTo) {
        const Element last = m_elements.back();
        m_elements.push_back({ last.x, last.y, ElementType::MoveToElement });
        m_requireMoveTo = false;
    }

    const Element& last = m_elements.back();
    // Zero-length lines are skipped, though a MoveTo inserted just above stays.
    if (p == last.point()) {
        return;
    }
    m_elements.push_back({ p.x(), p.y(), ElementType::LineToElement });
}

void PainterPath::cubicTo(const PointF& c1, const PointF& c2, const PointF& e)
{
    if (!hasValidCoords(c1) || !hasValidCoords(c2) || !hasValidCoords(e)) {
        return;
    }

    ensureData();
    setDirty();

    // A curve that is a single point adds nothing.
    const PointF last = m_elements.back().point();
    if (last == c1 && c1 == c2 && c2 == e) {
        return;
    }

    if (m_requireMoveTo) {
        m_elements.push_back({ last.x(), last.y(), ElementType::MoveToElement });
        m_requireMoveTo = false;
    }

    m_elements.push_back({ c1.x(), c1.y(), ElementType::CurveToElement });
    m_elements.push_back({ c2.x(), c2.y(), ElementType::CurveToDataElement });
    m_elements.push_back({ e.x(), e.y(), ElementType::CurveToDataElement });
}

void PainterPath::closeSubpath()
{
    if (isEmpty()) {
        return;
    }

    m_requireMoveTo = true;
    setDirty();

    const Element first = m_elements[static_cast<size_t>(m_cStart)];
    Element& last = m_elements.back();
    // An end that misses the start only by rounding is snapped onto it instead of getting a tiny
    // closing line; a real gap gets a LineTo back.
    if (first.x != last.x || first.y != last.y) {
        if (RealIsEqual(first.x, last.x) && RealIsEqual(first.y, last.y)) {
            last.x = first.x;
            last.y = first.y;
        } else {
            m_elements.push_back({ first.x, first.y, ElementType::LineToElement });
        }
    }
}

void PainterPath::addRect(const RectF& r)
{
    if (!hasValidCoords(r) || r.isNull()) {
        return;
    }

    ensureData();
    setDirty();

    // moveTo reuses the trailing MoveTo, including the seeded one, so an empty path gets no stray
    // origin point.
    moveTo(PointF(r.x(), r.y()));
    const double right = r.x() + r.width();
    const double bottom = r.y() + r.height();
    // Edges are appended directly, bypassing the zero-length check of lineTo; RectF(10, 20, 30,
    // 40) gives (10,20), (40,20), (40,60), (10,60) and back to (10,20).
    m_elements.push_back({ right, r.y(), ElementType::LineToElement });
    m_elements.push_back({ right, bottom, ElementType::LineToElement });
    m_elements.push_back({ r.x(), bottom, ElementType::LineToElement });
    m_elements.push_back({ r.x(), r.y(), ElementType::LineToElement });
    m_requireMoveTo = true;
}

void PainterPath::addEllipse(const RectF& r)
{
    if (!hasValidCoords(r) || r.isNull()) {
        return;
    }

    ensureData();
    setDirty();

    PointF pts[16];
    int pointCount = 0;
    // A -360 sweep from 0 always takes the full-turn branch of curvesForArc, yielding exactly 12
    // points starting at the right middle, so fixed indices are used.
    const PointF start = curvesForArc(r, 0, -360, pts, &pointCount);

    moveTo(start);
    cubicTo(pts[0], pts[1], pts[2]);   // right to bottom
    cubicTo(pts[3], pts[4], pts[5]);   // bottom to left
    cubicTo(pts[6], pts[7], pts[8]);   // left to top
    cubicTo(pts[9], pts[10], pts[11]); // top to right
    m_requireMoveTo = true;
}

void PainterPath::addRoundedRect(const RectF& rect, double xRadius, double yRadius)
{
    const RectF r = rect.normalized();
    if (r.isNull()) {
        return;
    }

    const double w = r.width();
    const double h = r.height();
    const double halfW = w / 2.0;
    const double halfH = h / 2.0;

    double xPercent = 0.0;
    if (!RealIsNull(halfW)) {
        // The radius is clamped to half the side and turned into a percentage; the corner ellipse
        // spans twice the radius. For a 100 x 40 rect with radii 10, rw and rh are both 20; a y
        // radius of 30 clamps to 20, making rh the full 40.
        xPercent = std::min(halfW, xRadius) * 100.0 / halfW;
    }
    // A zero or negative radius, or a flat rect, falls back to a plain rectangle.
    if (RealIsNull(halfH) || xPercent <= 0) {
        addRect(r);
        return;
    }
    const double yPercent = std::min(halfH, yRadius) * 100.0 / halfH;
    if (yPercent <= 0) {
        addRect(r);
        return;
    }

    const double x = r.x();
    const double y = r.y();
    const double rw = w * xPercent / 100.0;
    const double rh = h * yPercent / 100.0;

    ensureData();
    setDirty();

    // Starts at the left middle of the top-left corner ellipse and walks the corners with -90
    // sweeps: top-left, top-right, bottom-right, bottom-left; each arcTo's leading lineTo draws
    // the straight edge between corners.
    arcMoveTo(RectF(x, y, rw, rh), 180);
    arcTo(RectF(x, y, rw, rh), 180, -90);
    arcTo(RectF(x + w - rw, y, rw, rh), 90, -90);
    arcTo(RectF(x + w - rw, y + h - rh, rw, rh), 0, -90);
    arcTo(RectF(x, y + h - rh, rw, rh), 270, -90);
    closeSubpath();
    m_requireMoveTo = true;
}

void PainterPath::arcMoveTo(const RectF& r, double angle)
{
    if (r.isNull() || !std::isfinite(angle)) {
        return;
    }

    PointF pt;
    // Length 0 and a null end pointer ask only for the point at angle.
    findEllipseCoords(r, angle, 0, &pt, nullptr);
    moveTo(pt);
}

void PainterPath::arcTo(const RectF& r, double startAngle, double sweepLength)
{
    if (!hasValidCoords(r) || !isValidCoord(startAngle) || !isValidCoord(sweepLength) || r.isNull()) {
        return;
    }

    ensureData();
    setDirty();

    PointF pts[16];
    int pointCount = 0;
    const PointF start = curvesForArc(r, startAngle, sweepLength, pts, &pointCount);

    // Joins the current point to the arc start with a straight line; lineTo drops it when they
    // coincide.
    lineTo(start);
    // Consumes the curvesForArc output in triples of first control point, second control point and
    // end point.
    for (int i = 0; i + 2 < pointCount; i += 3) {
        cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    }
}

void PainterPath::translate(double dx, double dy)
{
    if ((RealIsNull(dx) && RealIsNull(dy)) || m_elements.empty()) {
        return;
    }

    setDirty();
    for (Element& e : m_elements) {
        e.x += dx;
        e.y += dy;
    }
}

RectF PainterPath::boundingRect() const
{
    if (m_dirtyBounds) {
        computeBoundingRect();
    }
    return m_bounds;
}

void PainterPath::computeBoundingRect() const
{
    // Cleared first; m_bounds and this flag are written from const methods, so they are mutable
    // cache fields.
    m_dirtyBounds = false;
    if (m_elements.empty()) {
        m_bounds = RectF();
        return;
    }

    double minX = m_elements[0].x;
    double maxX = minX;
    double minY = m_elements[0].y;
    double maxY = minY;

    for (size_t i = 1; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        switch (e.type) {
        case ElementType::MoveToElement:
        case ElementType::LineToElement:
            minX = std::min(minX, e.x);
            maxX = std::max(maxX, e.x);
            minY = std::min(minY, e.y);
            maxY = std::max(maxY, e.y);
            break;
        case ElementType::CurveToElement: {
            if (i + 2 >= m_elements.size()) {
                break;
            }
            // The curve starts at the element before its CurveTo. Using the true extrema rather
            // than the control points keeps the box tight, and i then skips the two data elements.
            const Element& p = m_elements[i - 1];
            const Bezier b(p.x, p.y, e.x, e.y, m_elements[i + 1].x, m_elements[i + 1].y,
                           m_elements[i + 2].x, m_elements[i + 2].y);
            const RectF r = painterpathBezierExtrema(b);
            minX = std::min(minX, r.x());
            maxX = std::max(maxX, r.x() + r.width());
            minY = std::min(minY, r.y());
            maxY = std::max(maxY, r.y() + r.height());
            i += 2;
            break;
        }
        case ElementType::CurveToDataElement:
            break;
        }
    }

    m_bounds = RectF(minX, minY, maxX - minX, maxY - minY);
}

bool PainterPath::isEmpty() const
{
    return m_elements.empty() || (m_elements.size() == 1 && m_elements[0].type == ElementType::MoveToElement);
}

PainterPath::FillRule PainterPath::fillRule() const
{
    return isEmpty() ? FillRule::OddEvenFill : m_fillRule;
}

void PainterPath::setFillRule(FillRule fillRule)
{
    ensureData();
    if (m_fillRule == fillRule) {
        return;
    }
    m_fillRule = fillRule;
    setDirty();
}

RectF PainterPath::painterpathBezierExtrema(const Bezier& b)
{
    double minX = std::min(b.x1, b.x4);
    double maxX = std::max(b.x1, b.x4);
    double minY = std::min(b.y1, b.y4);
    double maxY = std::max(b.y1, b.y4);

    // Only roots inside the curve's 0..1 range can move the box; each root is checked on both
    // axes.
    auto testT = [&](double t) {
        if (t >= 0.0 && t <= 1.0) {
            const PointF p = b.pointAt(t);
            if (p.x() < minX) {
                minX = p.x();
            } else if (p.x() > maxX) {
                maxX = p.x();
            }
            if (p.y() < minY) {
                minY = p.y();
            } else if (p.y() > maxY) {
                maxY = p.y();
            }
        }
    };

    auto axis = [&](double q1, double q2, double q3, double q4) {
        // Coefficients of the derivative a t^2 + bb t + c of one coordinate, whose roots are where
        // that coordinate turns. For coordinates 0, 1, 1, 0, a is 0 and the root is t = -3 / -6 =
        // 0.5.
        const double a = 3.0 * (-q1 + 3.0 * q2 - 3.0 * q3 + q4);
        const double bb = 6.0 * (q1 - 2.0 * q2 + q3);
        const double c = 3.0 * (q2 - q1);
        if (RealIsNull(a)) {
            if (!RealIsNull(bb)) {
                testT(-c / bb);
            }
        } else {
            const double disc = bb * bb - 4.0 * a * c;
            if (disc >= 0.0) {
                const double r = std::sqrt(disc);
                const double k = 1.0 / (2.0 * a);
                testT((-bb + r) * k);
                testT((-bb - r) * k);
            }
        }
    };

    axis(b.x1, b.x2, b.x3, b.x4);
    axis(b.y1, b.y2, b.y3, b.y4);

    return RectF(minX, minY, maxX - minX, maxY - minY);
}

QPainterPath PainterPath::toQPainterPath(const PainterPath& path)
{
    QPainterPath qpath;
    qpath.setFillRule(path.fillRule() == FillRule::WindingFill ? Qt::WindingFill : Qt::OddEvenFill);

    // The control points of the curve being replayed; the name is what a failed check logs.
    struct {
        PointF points[2];
        size_t count = 0;
        bool empty() const { return count == 0; }
        size_t size() const { return count; }
        void push_back(const PointF& p) { points[count++] = p; }
        void clear() { count = 0; }
    } curveEls;
    for (const Element& e : path.m_elements) {
        switch (e.type) {
        case ElementType::MoveToElement:
            qpath.moveTo(e.x, e.y);
            break;
        case ElementType::LineToElement:
            qpath.lineTo(e.x, e.y);
            break;
        case ElementType::CurveToElement:
            // A CurveTo arriving while a curve is still open fails this check and is dropped.
            ON_ASSERT_FAILED(curveEls.empty()) {
                break;
            }
            curveEls.push_back(e.point());
            break;
        case ElementType::CurveToDataElement:
            // The first data element is the second control point and the next completes the cubic.
            // A data element with no CurveTo before it fails the check below and resets the state.
            if (curveEls.size() == 1) {
                curveEls.push_back(e.point());
            } else {
                ON_ASSERT_FAILED(curveEls.size() == 2) {
                    curveEls.clear();
                    break;
                }
                const PointF& c1 = curveEls.points[0];
                const PointF& c2 = curveEls.points[1];
                qpath.cubicTo(c1.x(), c1.y(), c2.x(), c2.y(), e.x, e.y);
                curveEls.clear();
            }
            break;
        }
    }
    return qpath;
}

double orva::draw::angleForArc(double angle)
{
    // 0 and 90 map exactly to 0 and 1; at 0 the Newton step below would divide by zero.
    if (RealIsNull(angle)) {
        return 0.0;
    }
    if (RealIsEqual(angle, 90.0)) {
        return 1.0;
    }

    // Finds the parameter on the kappa quarter curve whose point lies at this angle; by symmetry
    // 45 degrees gives about 0.5.
    const double radians = angle * (kPi / 180.0);
    const double cosAngle = std::cos(radians);
    const double sinAngle = std::sin(radians);

    // Two Newton steps on the x and on the y polynomial of the quarter curve, then the mean.
    double tc = angle / 90.0;
    for (int i = 0; i < 2; ++i) {
        tc -= (((2.0 - 3.0 * kKappa) * tc + 3.0 * (kKappa - 1.0)) * tc * tc + 1.0 - cosAngle)
              / (((6.0 - 9.0 * kKappa) * tc + 6.0 * (kKappa - 1.0)) * tc);
    }

    double ts = tc;
    for (int i = 0; i < 2; ++i) {
        ts -= ((((3.0 * kKappa - 2.0) * ts - 6.0 * kKappa + 3.0) * ts + 3.0 * kKappa) * ts - sinAngle)
              / (((9.0 * kKappa - 6.0) * ts + 12.0 * kKappa - 6.0) * ts + 3.0 * kKappa);
    }

    return 0.5 * (tc + ts);
}

void orva::draw::findEllipseCoords(const RectF& r, double angle, double length, PointF* startPoint, PointF* endPoint)
{
    if (r.isNull()) {
        if (startPoint) {
            *startPoint = PointF();
        }
        if (endPoint) {
            *endPoint = PointF();
        }
        return;
    }

    const double w2 = r.width() / 2.0;
    const double h2 = r.height() / 2.0;
    const double angles[2] = { angle, angle + length };
    PointF* points[2] = { startPoint, endPoint };

    for (int i = 0; i < 2; ++i) {
        if (!points[i]) {
            continue;
        }
        const double a = angles[i];
        if (!std::isfinite(a)) {
            *points[i] = PointF();
            continue;
        }

        double theta = std::fabs(a) < 1e9 ? a - 360.0 * std::floor(a / 360.0) : std::fmod(a, 360.0);
        if (theta < 0) {
            theta += 360.0;
        }
        double t = theta / 90.0;
        const int quadrant = static_cast<int>(t);
        t -= quadrant;

        t = angleForArc(90.0 * t);
        // The unit quarter runs from (1, 0) to (0, 1), so odd quadrants, which run the other way,
        // mirror the parameter.
        if (quadrant & 1) {
            t = 1.0 - t;
        }

        double ca = 0, cb = 0, cc = 0, cd = 0;
        Bezier::coefficients(t, ca, cb, cc, cd);
        // Weights the unit quarter's control coordinates: x from 1, 1, kappa, 0 and y from 0,
        // kappa, 1, 1.
        double px = ca + cb + kKappa * cc;
        double py = cd + cc + kKappa * cb;

        if (quadrant == 1 || quadrant == 2) {
            px = -px;
        }
        // Y grows downward, so quadrants 0 and 1, above the centre, negate y. Angle 90 lands in
        // quadrant 1 with the parameter mirrored to 1, the end of the quarter, so the point comes
        // out at the top middle.
        if (quadrant == 0 || quadrant == 1) {
            py = -py;
        }

        const PointF c = r.center();
        *points[i] = PointF(c.x() + w2 * px, c.y() + h2 * py);
    }
}

PointF orva::draw::curvesForArc(const RectF& rect, double startAngle, double sweepLength, PointF* curves,
                                int* pointCount)
{
    *pointCount = 0;

    if (std::isnan(rect.x()) || std::isnan(rect.y()) || std::isnan(rect.width()) || std::isnan(rect.height())
        || std::isnan(startAngle) || std::isnan(sweepLength)) {
        LOGW() << "PainterPath::arcTo: Adding arc where a parameter is NaN, results are undefined";
        return PointF();
    }

    if (rect.isNull()) {
        return PointF();
    }

    startAngle = reduceHugeAngle(startAngle);

    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double w2 = rect.width() / 2.0;
    const double w2k = w2 * kKappa;
    const double h = rect.height();
    const double h2 = rect.height() / 2.0;
    const double h2k = h2 * kKappa;

    // Twelve control points of four quarters in on-screen clockwise order, with the right middle
    // repeated so indices j to j + 3 never wrap.
    const PointF points[13] = {
        PointF(x + w, y + h2),           // 0: right middle
        PointF(x + w, y + h2 + h2k),
        PointF(x + w2 + w2k, y + h),
        PointF(x + w2, y + h),           // 3: bottom middle
        PointF(x + w2 - w2k, y + h),
        PointF(x, y + h2 + h2k),
        PointF(x, y + h2),               // 6: left middle
        PointF(x, y + h2 - h2k),
        PointF(x + w2 - w2k, y),
        PointF(x + w2, y),               // 9: top middle
        PointF(x + w2 + w2k, y),
        PointF(x + w, y + h2 - h2k),
        PointF(x + w, y + h2),           // 12: right middle again
    };

    sweepLength = std::clamp(sweepLength, -360.0, 360.0);

    // Full turns
    if (RealIsNull(startAngle)) {
        // Only a start of 0 takes this shortcut; 360 lists the table backwards,
        // right-top-left-bottom, and -360 forwards.
        if (RealIsEqual(sweepLength, 360.0)) {
            for (int i = 11; i >= 0; --i) {
                curves[(*pointCount)++] = points[i];
            }
            return points[12];
        } else if (RealIsEqual(sweepLength, -360.0)) {
            for (int i = 1; i <= 12; ++i) {
                curves[(*pointCount)++] = points[i];
            }
            return points[0];
        }
    }

    // Segment k covers angles 90k to 90(k+1); e.g. start 30, sweep 90 gives segments 0 and 1 with
    // both fractions 1/3.
    int startSegment = static_cast<int>(std::floor(startAngle / 90.0));
    int endSegment = static_cast<int>(std::floor((startAngle + sweepLength) / 90.0));

    double startT = (startAngle - startSegment * 90) / 90;
    double endT = (startAngle + sweepLength - endSegment * 90) / 90;

    const int delta = sweepLength > 0 ? 1 : -1;
    // Walking backwards reverses each segment, so the fractions are measured from its other end.
    if (delta < 0) {
        startT = 1 - startT;
        endT = 1 - endT;
    }

    // Avoid empty start segment
    if (RealIsNull(startT - 1.0)) {
        // E.g. start 90, sweep -45: startT becomes 1, so the walk starts at 0 in segment 0
        // instead.
        startT = 0;
        startSegment += delta;
    }

    // Avoid empty end segment
    if (RealIsNull(endT)) {
        // E.g. start 0, sweep 90: the end lands at 0 in segment 1, so the walk stops at the end of
        // segment 0 and emits one unsplit quarter.
        endT = 1;
        endSegment -= delta;
    }

    startT = angleForArc(startT * 90);
    endT = angleForArc(endT * 90);

    const bool splitAtStart = !RealIsNull(startT);
    const bool splitAtEnd = !RealIsNull(endT - 1.0);

    const int end = endSegment + delta;

    auto quadrantIndex = [](int segment) {
        // Degree segments count counterclockwise while the table runs clockwise: segment 0, 0 to
        // 90, uses j = 9, top middle to right middle, and segment -1 uses j = 0.
        const int q = 3 - (((segment % 4) + 4) % 4);
        return 3 * q;
    };

    // Empty arc?
    if (startSegment == end) {
        // E.g. start 0, sweep 0: the walk has no segment, and the right middle is returned with no
        // curves.
        const int j = quadrantIndex(startSegment);
        return delta > 0 ? points[j + 3] : points[j];
    }

    PointF startPoint, endPoint;
    findEllipseCoords(rect, startAngle, sweepLength, &startPoint, &endPoint);

    if (startSegment == endSegment && RealIsEqual(startT, endT)) {
        return startPoint;
    }

    // Up to five segments, 15 points, when a full turn starts inside a quarter, e.g. start 30,
    // sweep 360; callers pass 16 slots.
    for (int i = startSegment; i != end; i += delta) {
        const int j = quadrantIndex(i);

        Bezier b;
        if (delta > 0) {
            b = Bezier::fromPoints(points[j + 3], points[j + 2], points[j + 1], points[j]);
        } else {
            b = Bezier::fromPoints(points[j], points[j + 1], points[j + 2], points[j + 3]);
        }

        // Only the first and last segments are cut to their fractions; a single segment is cut at
        // both ends.
        if (i == startSegment) {
            if (i == endSegment && splitAtEnd) {
                b = b.bezierOnInterval(startT, endT);
            } else if (splitAtStart) {
                b = b.bezierOnInterval(startT, 1);
            }
        } else if (i == endSegment && splitAtEnd) {
            b = b.bezierOnInterval(0, endT);
        }

        curves[(*pointCount)++] = b.pt2();
        curves[(*pointCount)++] = b.pt3();
        curves[(*pointCount)++] = b.pt4();
    }

    // The last end point is replaced by the exact ellipse point, so the arc ends where
    // findEllipseCoords places it.
    curves[*pointCount - 1] = endPoint;

    return startPoint;
}
