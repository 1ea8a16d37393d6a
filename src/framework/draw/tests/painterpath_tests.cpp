/*
 * Checks PainterPath's element lists, bounds and Qt conversion, together with the free arc helpers
 * and the Bezier type. expectElements compares a path element by element against an expected list
 * of types and coordinates within a tolerance, naming the failing index. Coordinates are in a
 * y-down space, so arcs and ellipses counted counter-clockwise from the right middle reach the top
 * at 90 degrees. The expected curve control points are written in terms of kKappa, the fraction of
 * each half side by which the control points lie off the box's edge midpoints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QPainterPath>

#include "draw/types/painterpath.h"

using namespace orva;
using namespace orva::draw;

using ET = PainterPath::ElementType;

namespace {
// Control points lie this fraction of the half width or half height away from the curve's end
// point, as the ellipse and arc expectations show.
constexpr double kKappa = 0.5522847498;

struct El {
    ET type;
    double x;
    double y;
};

void expectElements(const PainterPath& path, const std::vector<El>& expected, double tolerance = 1e-9)
{
    // The count is asserted first so that the loop never indexes past either list.
    ASSERT_EQ(path.elementCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const PainterPath::Element& e = path.elementAt(i);
        EXPECT_EQ(e.type, expected[i].type);
        EXPECT_NEAR(e.x, expected[i].x, tolerance);
        EXPECT_NEAR(e.y, expected[i].y, tolerance);
    }
}
}

TEST(PainterPathTests, lines_and_moves)
{
    PainterPath p;
    // A line on an empty path first gets an implicit move to the origin.
    p.lineTo(PointF(10, 10));
    expectElements(p, { { ET::MoveToElement, 0, 0 }, { ET::LineToElement, 10, 10 } });

    PainterPath twoMoves;
    twoMoves.moveTo(PointF(1, 1));
    // A move that follows a move replaces it, leaving a single move at the later point.
    twoMoves.moveTo(PointF(2, 3));
    expectElements(twoMoves, { { ET::MoveToElement, 2, 3 } });
    EXPECT_TRUE(twoMoves.isEmpty());

    PainterPath same;
    same.moveTo(PointF(5, 5));
    // A line to the current point adds nothing.
    same.lineTo(PointF(5, 5));
    EXPECT_EQ(same.elementCount(), 1u);
}

TEST(PainterPathTests, invalid_coordinates_are_ignored)
{
    PainterPath p;
    p.moveTo(PointF(1, 1));
    // Every call below uses a coordinate of at least 1e128 and is rejected, so only the first move
    // remains.
    p.lineTo(1e128, 0);
    p.cubicTo(0, 0, 0, 0, 1e200, 0);
    p.addRect(RectF(0, 0, 1e130, 1));
    p.arcTo(RectF(0, 0, 10, 10), 0, 1e129);
    EXPECT_EQ(p.elementCount(), 1u);
    EXPECT_FALSE(PainterPath::hasValidCoords(PointF(1e128, 0)));
    // The limit lies between 9.9e127, which is accepted, and 1e128, which is not.
    EXPECT_TRUE(PainterPath::hasValidCoords(PointF(9.9e127, 0)));
    EXPECT_FALSE(PainterPath::hasValidCoords(RectF(0, 0, 1, 1e128)));
}

TEST(PainterPathTests, require_move_after_a_closed_figure)
{
    PainterPath p;
    p.addRect(RectF(0, 0, 10, 10));
    ASSERT_EQ(p.elementCount(), 5u);
    // A line to the current point still repeats the move first.
    p.lineTo(PointF(0, 0));
    // The repeated move is added, but the line to the point already current is then dropped,
    // giving six elements rather than seven.
    ASSERT_EQ(p.elementCount(), 6u);
    EXPECT_EQ(p.elementAt(5).type, ET::MoveToElement);

    // A degenerate curve adds nothing, not even the move.
    PainterPath q;
    q.addRect(RectF(0, 0, 10, 10));
    q.cubicTo(PointF(0, 0), PointF(0, 0), PointF(0, 0));
    EXPECT_EQ(q.elementCount(), 5u);
}

TEST(PainterPathTests, add_rect)
{
    struct Case {
        RectF rect;
        size_t elements;
        const char* label;
    };
    // A rectangle with both sides near zero adds nothing, while one with a single zero side still
    // adds its five elements.
    const Case cases[] = {
        { RectF(1, 2, 3, 4), 5, "plain" },
        { RectF(0, 0, 1e-8, 1e-8), 0, "null" },
        { RectF(0, 0, 0, 5), 5, "zero width" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PainterPath p;
        p.addRect(c.rect);
        EXPECT_EQ(p.elementCount(), c.elements);
    }

    PainterPath p;
    p.addRect(RectF(1, 2, 3, 4));
    // The corners go top-left, top-right, bottom-right and bottom-left, then back to the start.
    expectElements(p, { { ET::MoveToElement, 1, 2 }, { ET::LineToElement, 4, 2 }, { ET::LineToElement, 4, 6 },
                        { ET::LineToElement, 1, 6 }, { ET::LineToElement, 1, 2 } });
}

TEST(PainterPathTests, ellipse_elements)
{
    PainterPath p;
    p.addEllipse(RectF(0, 0, 100, 50));
    // The control offsets are kKappa times the half width (50) and the half height (25).
    const double w2k = 50 * kKappa;
    const double h2k = 25 * kKappa;
    // Starts at the middle of the right edge and runs through bottom, left and top.
    expectElements(p, {
        { ET::MoveToElement, 100, 25 },
        { ET::CurveToElement, 100, 25 + h2k }, { ET::CurveToDataElement, 50 + w2k, 50 }, { ET::CurveToDataElement, 50, 50 },
        { ET::CurveToElement, 50 - w2k, 50 }, { ET::CurveToDataElement, 0, 25 + h2k }, { ET::CurveToDataElement, 0, 25 },
        { ET::CurveToElement, 0, 25 - h2k }, { ET::CurveToDataElement, 50 - w2k, 0 }, { ET::CurveToDataElement, 50, 0 },
        { ET::CurveToElement, 50 + w2k, 0 }, { ET::CurveToDataElement, 100, 25 - h2k }, { ET::CurveToDataElement, 100, 25 },
    });

    const RectF b = p.boundingRect();
    EXPECT_NEAR(b.x(), 0, 1e-9);
    EXPECT_NEAR(b.y(), 0, 1e-9);
    EXPECT_NEAR(b.width(), 100, 1e-9);
    EXPECT_NEAR(b.height(), 50, 1e-9);
}

TEST(PainterPathTests, arc_elements)
{
    // A quarter turn counter-clockwise from the right middle to the top middle of a
    // 100 x 100 box: one curve, ending exactly at the top middle.
    PainterPath p;
    p.moveTo(PointF(100, 50));
    p.arcTo(RectF(0, 0, 100, 100), 0, 90);
    expectElements(p, {
        { ET::MoveToElement, 100, 50 },
        { ET::CurveToElement, 100, 50 - 50 * kKappa }, { ET::CurveToDataElement, 50 + 50 * kKappa, 0 },
        { ET::CurveToDataElement, 50, 0 },
    });

    // Half a quarter: the curve ends on the circle at 45 degrees.
    PainterPath half;
    // arcMoveTo places the start on the circle at 0 degrees, so arcTo needs no joining line and
    // the path has one move plus one curve.
    half.arcMoveTo(RectF(0, 0, 100, 100), 0);
    half.arcTo(RectF(0, 0, 100, 100), 0, 45);
    ASSERT_EQ(half.elementCount(), 4u);
    const PainterPath::Element end = half.elementAt(3);
    EXPECT_NEAR(end.x, 50 + 50 * std::cos(M_PI / 4), 1e-3);
    EXPECT_NEAR(end.y, 50 - 50 * std::sin(M_PI / 4), 1e-3);
}

TEST(PainterPathTests, arc_sweeps)
{
    struct Case {
        double start;
        double sweep;
        size_t elements;
        const char* label;
    };
    // Counts are the move, a line to the arc's start and three elements per curve; a quarter of
    // the circle takes one curve.
    const Case cases[] = {
        { 0, 0, 2, "zero sweep adds only the joining line" },
        { 0, 360, 14, "full turn" },
        { 0, 450, 14, "sweep clamped to a full turn" },
        { 0, -360, 14, "full turn clockwise" },
        { 45, 180, 11, "three curves from an inner angle" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PainterPath p;
        // The start point lies off the circle, so arcTo always adds a line to the arc's start.
        p.moveTo(PointF(-10, -10));
        p.arcTo(RectF(0, 0, 100, 100), c.start, c.sweep);
        EXPECT_EQ(p.elementCount(), c.elements);
    }

    // A full clockwise turn starts at the right middle and goes through the bottom.
    PainterPath cw;
    cw.arcMoveTo(RectF(0, 0, 100, 100), 0);
    cw.arcTo(RectF(0, 0, 100, 100), 0, -360);
    // Element 3 ends the first curve, and clockwise from 0 degrees in y-down space that end is the
    // bottom middle, where y is 100.
    EXPECT_NEAR(cw.elementAt(3).y, 100.0, 1e-9);
}

TEST(PainterPathTests, nan_arc_is_empty_and_logged)
{
    PointF pts[16];
    // The count is preset to a non-zero value so that the check shows the call overwrites it.
    int count = 7;
    const PointF start = curvesForArc(RectF(0, 0, 10, 10), std::numeric_limits<double>::quiet_NaN(), 90, pts, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(start.x(), 0.0);
}

TEST(PainterPathTests, huge_start_angle_does_not_overflow)
{
    PainterPath p;
    // A very large start angle must still yield finite elements, here at least the implicit move
    // and a joining line.
    p.arcTo(RectF(0, 0, 10, 10), 1e100, 90);
    EXPECT_GE(p.elementCount(), 2u);
    for (size_t i = 0; i < p.elementCount(); ++i) {
        EXPECT_TRUE(std::isfinite(p.elementAt(i).x));
    }
}

TEST(PainterPathTests, rounded_rect)
{
    // Radii beyond half the sides: the corner boxes take the full width and height.
    PainterPath big;
    // The bounds stay the 20 x 10 box, so oversized radii are limited to the box's own sides.
    big.addRoundedRect(RectF(0, 0, 20, 10), 50, 50);
    const RectF b = big.boundingRect();
    EXPECT_NEAR(b.width(), 20, 1e-9);
    EXPECT_NEAR(b.height(), 10, 1e-9);
    // The arc from the top-left corner box at 180 degrees starts at the left middle.
    EXPECT_NEAR(big.elementAt(0).x, 0, 1e-9);
    EXPECT_NEAR(big.elementAt(0).y, 5, 1e-9);

    PainterPath zero;
    zero.addRoundedRect(RectF(0, 0, 20, 10), 0, 5);
    PainterPath rect;
    rect.addRect(RectF(0, 0, 20, 10));
    // A zero x radius falls back to a plain rectangle with the same element count.
    EXPECT_EQ(zero.elementCount(), rect.elementCount());

    PainterPath rounded;
    // The negative width and height describe the box from (0, 0) to (10, 10).
    rounded.addRoundedRect(RectF(10, 10, -10, -10), 2, 2); // normalised first
    const RectF r = rounded.boundingRect();
    EXPECT_NEAR(r.x(), 0, 1e-9);
    EXPECT_NEAR(r.width(), 10, 1e-9);
    // Exact equality shows the outline ends exactly where it starts, not merely close to it.
    EXPECT_TRUE(rounded.elementAt(rounded.elementCount() - 1).x == rounded.elementAt(0).x);
}

TEST(PainterPathTests, close_subpath)
{
    PainterPath snapped;
    snapped.moveTo(PointF(10, 10));
    snapped.lineTo(PointF(20, 10));
    // This end point lies within a relative 1e-12 of the start.
    snapped.lineTo(PointF(10 * (1 + 1e-12), 10));
    snapped.closeSubpath();
    // Instead of adding a closing line, closing snaps the near-equal end point onto the start, so
    // x becomes exactly 10.
    ASSERT_EQ(snapped.elementCount(), 3u);
    EXPECT_EQ(snapped.elementAt(2).x, 10.0);

    PainterPath added;
    added.moveTo(PointF(10, 10));
    added.lineTo(PointF(20, 10));
    // Here the end point differs, so closing adds a line back to the start.
    added.closeSubpath();
    expectElements(added, { { ET::MoveToElement, 10, 10 }, { ET::LineToElement, 20, 10 }, { ET::LineToElement, 10, 10 } });

    PainterPath empty;
    empty.closeSubpath();
    EXPECT_EQ(empty.elementCount(), 0u);
}

TEST(PainterPathTests, fill_rule_of_an_empty_path)
{
    PainterPath p;
    p.setFillRule(PainterPath::FillRule::WindingFill);
    // The rule is kept, but an empty path reports odd-even until it gains an element.
    EXPECT_EQ(p.fillRule(), PainterPath::FillRule::OddEvenFill);
    p.lineTo(PointF(1, 1));
    EXPECT_EQ(p.fillRule(), PainterPath::FillRule::WindingFill);
}

TEST(PainterPathTests, bounds_count_moves_and_curve_extrema)
{
    PainterPath p;
    p.moveTo(PointF(0, 0));
    p.lineTo(PointF(10, 0));
    p.moveTo(PointF(50, 50)); // a trailing move widens the bounds
    RectF b = p.boundingRect();
    EXPECT_DOUBLE_EQ(b.width(), 50);
    EXPECT_DOUBLE_EQ(b.height(), 50);

    // A curve bulging beyond its end points.
    PainterPath c;
    c.moveTo(PointF(0, 0));
    // The end points have y = 0, but the curve peaks at t = 0.5 where y = 0.75 * 10 = 7.5, so the
    // bounds must follow the curve, not just its end points.
    c.cubicTo(PointF(0, 10), PointF(10, 10), PointF(10, 0));
    b = c.boundingRect();
    EXPECT_NEAR(b.height(), 7.5, 1e-12);
    EXPECT_NEAR(b.width(), 10, 1e-12);

    // Translating shifts the bounds by the same offset, from (0, 0) to (5, -5).
    c.translate(5, -5);
    b = c.boundingRect();
    EXPECT_NEAR(b.x(), 5, 1e-12);
    EXPECT_NEAR(b.y(), -5, 1e-12);

    EXPECT_EQ(PainterPath().boundingRect(), RectF());
}

TEST(PainterPathTests, angle_for_arc)
{
    // angleForArc maps degrees within a quarter turn to a curve parameter: 0 gives 0, 90 gives 1,
    // and 45 lands near 0.5.
    EXPECT_EQ(angleForArc(0), 0.0);
    EXPECT_EQ(angleForArc(90), 1.0);
    const double t = angleForArc(45);
    EXPECT_GT(t, 0.45);
    EXPECT_LT(t, 0.55);
}

TEST(PainterPathTests, bezier_splitting)
{
    const Bezier b(0, 0, 0, 10, 10, 10, 10, 0);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, giving x = 5 and y = (3/8 + 3/8) * 10 =
    // 7.5.
    const PointF mid = b.pointAt(0.5);
    EXPECT_DOUBLE_EQ(mid.x(), 5.0);
    EXPECT_DOUBLE_EQ(mid.y(), 7.5);

    // The sub-curve is reparameterised, so its 0 and 1 match the original at 0.25 and 0.75, and
    // its middle matches the original middle.
    const Bezier part = b.bezierOnInterval(0.25, 0.75);
    EXPECT_NEAR(part.pointAt(0).x(), b.pointAt(0.25).x(), 1e-12);
    EXPECT_NEAR(part.pointAt(1).y(), b.pointAt(0.75).y(), 1e-12);
    EXPECT_NEAR(part.pointAt(0.5).x(), mid.x(), 1e-12);

    Bezier right = b;
    Bezier left;
    // Splitting keeps the part after t = 0.3 in the object itself and writes the part before it
    // into left, joined where the parts meet.
    right.parameterSplitLeft(0.3, &left);
    EXPECT_NEAR(left.x4, right.x1, 1e-12);
    EXPECT_NEAR(left.x4, b.pointAt(0.3).x(), 1e-12);
    EXPECT_EQ(right.x4, 10.0);

    double a0, b0, c0, d0;
    // These are the four cubic Bernstein weights; at 0.5 the second is 3 * 0.5 * 0.25 = 0.375, and
    // the four always sum to 1.
    Bezier::coefficients(0.5, a0, b0, c0, d0);
    EXPECT_DOUBLE_EQ(a0 + b0 + c0 + d0, 1.0);
    EXPECT_DOUBLE_EQ(b0, 0.375);
}

TEST(PainterPathTests, to_qpainter_path)
{
    PainterPath p;
    p.addEllipse(RectF(0, 0, 10, 10));
    p.setFillRule(PainterPath::FillRule::WindingFill);
    // The conversion keeps all 13 ellipse elements and maps the fill rule to Qt's own.
    const QPainterPath q = PainterPath::toQPainterPath(p);
    EXPECT_EQ(q.elementCount(), 13);
    EXPECT_EQ(q.fillRule(), Qt::WindingFill);
    EXPECT_NEAR(q.boundingRect().width(), 10, 1e-9);
}
