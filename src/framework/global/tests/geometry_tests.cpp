/*
 * Checks the floating-point geometry types and one integer instance of them. Every coordinate or
 * size that would come out NaN or infinite, whether passed in, set or computed, is stored as +0,
 * and each coordinate or product is guarded on its own. Equality is relative within
 * kGeometryEpsilon, while isNull tests closeness to zero. Rectangles with negative sizes are
 * normalised before union, intersection and containment, and flat rectangles neither intersect nor
 * contain. The Qt conversions are checked, and integer division by zero yields zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "global/types/geometry.h"

using namespace orva;

namespace {
// NaN and Inf are fed to constructors, setters and arithmetic to show that the guard turns them
// into zero.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Exact comparison of the four stored values (operator== is fuzzy).
void expectRect(const RectF& r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.x(), x);
    EXPECT_DOUBLE_EQ(r.y(), y);
    EXPECT_DOUBLE_EQ(r.width(), w);
    EXPECT_DOUBLE_EQ(r.height(), h);
}
}

TEST(GeometryTests, epsilon_is_two_ulps_above_1e7)
{
    // The tolerance is exactly two representable steps above 1e-7 toward 1.0, so a test that needs
    // it to be "1e-7" must allow for those steps.
    EXPECT_EQ(kGeometryEpsilon, std::nextafter(std::nextafter(1e-7, 1.0), 1.0));
}

TEST(GeometryTests, point_arithmetic_replaces_non_finite_results_by_zero)
{
    struct Case {
        PointF result;
        double x, y;
        const char* label;
    };
    // Each case holds an already computed result. In the x-only overflow, 1e200 * 1e200 is
    // infinite and becomes 0, while 2 * 1e200 stays finite, which shows the guard works per
    // coordinate.
    const Case cases[] = {
        { PointF(1, 2) + PointF(3, 4), 4, 6, "plain sum" },
        { PointF(1e308, 0) + PointF(1e308, 0), 0, 0, "overflowing sum" },
        { PointF(NaN, 1) - PointF(0, 1), 0, 0, "NaN difference" },
        { PointF(1e200, 2) * 1e200, 0, 2e200, "overflowing product in x only" },
        { PointF(2, 4) / 0.0, 0, 0, "division by zero" },
        { -PointF(1, -2), -1, 2, "negation" },
        { PointF(Inf, -Inf), 0, 0, "constructed from infinities" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(c.result.x(), c.x);
        EXPECT_DOUBLE_EQ(c.result.y(), c.y);
    }

    PointF p;
    p.setX(NaN);
    p.setY(Inf);
    // Exact comparison with 0.0 shows that the setters guard just as the constructors do.
    EXPECT_EQ(p.x(), 0.0);
    EXPECT_EQ(p.y(), 0.0);
    // EXPECT_DOUBLE_EQ treats -0 and +0 as equal, so only signbit can tell that -Inf became
    // positive zero.
    EXPECT_FALSE(std::signbit(PointF(-Inf, 0).x())); // +0, not -0
}

TEST(GeometryTests, dot_product_guards_each_product)
{
    // 1*3 + 2*4 = 11.
    EXPECT_DOUBLE_EQ(PointF::dotProduct(PointF(1, 2), PointF(3, 4)), 11);
    // The x product overflows and is zeroed before the sum, so the result is 0 rather than
    // infinity.
    EXPECT_DOUBLE_EQ(PointF::dotProduct(PointF(1e200, 0), PointF(1e200, 0)), 0);
    // Only the overflowing x product is dropped, and 3*2 = 6 is kept, so the guard acts on each
    // product and not on the total.
    EXPECT_DOUBLE_EQ(PointF::dotProduct(PointF(1e200, 3), PointF(1e200, 2)), 6);
}

TEST(GeometryTests, point_equality_is_relative_and_zero_equals_only_zero)
{
    // A difference of 1e-8 against a value of 1 lies inside the relative tolerance, while 1e-6
    // does not.
    EXPECT_TRUE(PointF(1.0, 2.0) == PointF(1.0 + 1e-8, 2.0));
    EXPECT_FALSE(PointF(1.0, 2.0) == PointF(1.0 + 1e-6, 2.0));
    // A relative tolerance scaled by zero is zero, so even 1e-300 differs from the origin.
    EXPECT_FALSE(PointF(0.0, 0.0) == PointF(1e-300, 0.0));
    // isNull, unlike ==, accepts components within the tolerance of zero.
    EXPECT_TRUE(PointF(1e-8, -1e-8).isNull());
    EXPECT_FALSE(PointF(1e-6, 0).isNull());
}

TEST(GeometryTests, adjust_and_adjusted_move_both_corners)
{
    // Width 10 + 1 - (-1) = 12, and the same holds for the height.
    expectRect(RectF(0, 0, 10, 10).adjusted(-1, -1, 1, 1), -1, -1, 12, 12);

    RectF r(0, 0, 10, 10);
    r.adjust(NaN, 2, 3, Inf);
    // Each term is guarded on its own: x does not move, and the width change
    // dx2 - dx1 is NaN, the height change infinite, so neither size changes.
    expectRect(r, 0, 2, 10, 10);
    // x moves by 1 and the width changes by 4 - 1 = 3, giving 13.
    r.adjust(1, 0, 4, 0);
    expectRect(r, 1, 2, 13, 10);
}

TEST(GeometryTests, center_and_translation)
{
    struct Case {
        RectF rect;
        double cx, cy;
        const char* label;
    };
    // In the negative-size case the centre is 10 + (-4)/2 = 8. In the overflow case the x centre
    // is infinite and becomes 0.
    const Case cases[] = {
        { RectF(0, 0, 10, 20), 5, 10, "positive size" },
        { RectF(10, 10, -4, -4), 8, 8, "negative size" },
        { RectF(1.5e308, 0, 1e308, 0), 0, 0, "overflowing centre" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(c.rect.center().x(), c.cx);
        EXPECT_DOUBLE_EQ(c.rect.center().y(), c.cy);
    }

    expectRect(RectF(1, 2, 3, 4).translated(PointF(10, 20)), 11, 22, 3, 4);
    // 1e308 + 1e308 overflows, so x is 0 while y and the size stay.
    expectRect(RectF(1e308, 2, 3, 4).translated(PointF(1e308, 0)), 0, 2, 3, 4);
    // right() is x + width, which overflows here and is therefore 0.
    EXPECT_DOUBLE_EQ(RectF(1e308, 0, 1e308, 1).right(), 0);
}

TEST(GeometryTests, united)
{
    struct Case {
        RectF a, b;
        double x, y, w, h;
        const char* label;
    };
    // A null side (both sizes within the tolerance of zero) makes united return the other
    // rectangle as it is, even unnormalised. Otherwise the union is taken over normalised
    // rectangles: (3,3,-1,-1) spans 2..3, so with 0..2 the union is 0..3.
    const Case cases[] = {
        { RectF(0, 0, 0, 0), RectF(5, 5, 1, 1), 5, 5, 1, 1, "null first yields the second" },
        { RectF(0, 0, 1e-8, 1e-8), RectF(5, 5, 1, 1), 5, 5, 1, 1, "nearly null first" },
        { RectF(5, 5, 1, 1), RectF(0, 0, 0, 0), 5, 5, 1, 1, "null second yields the first" },
        { RectF(0, 0, 2, 2), RectF(3, 3, -1, -1), 0, 0, 3, 3, "negative size normalised" },
        { RectF(0, 0, 10, 0), RectF(5, 5, 1, 1), 0, 0, 10, 6, "zero height alone is not null" },
        { RectF(5, 5, 0, 0), RectF(3, 3, -1, -1), 3, 3, -1, -1, "null first returns the other unchanged" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectRect(c.a.united(c.b), c.x, c.y, c.w, c.h);
    }
}

TEST(GeometryTests, intersects_and_intersected)
{
    struct Case {
        RectF a, b;
        bool intersects;
        RectF common;
        const char* label;
    };
    // Touching edges and overlaps of 1e-10, inside the tolerance, do not count. Whenever the
    // rectangles do not intersect, intersected returns an all-zero rectangle. In the overlap case
    // the common span is 5..10 on both axes.
    const Case cases[] = {
        { RectF(0, 0, 10, 10), RectF(10, 0, 5, 5), false, RectF(), "shared edge" },
        { RectF(0, 0, 10, 10), RectF(5, 5, 10, 10), true, RectF(5, 5, 5, 5), "overlap" },
        { RectF(0, 0, 10, 0), RectF(0, 0, 5, 5), false, RectF(), "no height" },
        { RectF(0, 0, 5, 5), RectF(0, 0, 10, 0), false, RectF(), "other has no height" },
        { RectF(0, 0, 10, 10), RectF(9.9999999999, 0, 5, 5), false, RectF(), "overlap within the tolerance" },
        { RectF(10, 10, -10, -10), RectF(2, 2, 2, 2), true, RectF(2, 2, 2, 2), "negative size normalised" },
        { RectF(0, 0, 10, 10), RectF(20, 20, 1, 1), false, RectF(), "apart" },
        { RectF(0, 0, 10, 10), RectF(2, 12, 1, 1), false, RectF(), "apart vertically" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        // Both argument orders are checked, because intersects must be symmetric.
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        const RectF r = c.a.intersected(c.b);
        expectRect(r, c.common.x(), c.common.y(), c.common.width(), c.common.height());
    }
}

TEST(GeometryTests, contains_includes_edges_and_refuses_flat_rectangles)
{
    struct PointCase {
        RectF rect;
        PointF p;
        bool expected;
        const char* label;
    };
    // Edges are inclusive, so the corner (10,10) is inside. A rectangle without width contains no
    // point, not even one on its line.
    const PointCase points[] = {
        { RectF(0, 0, 10, 10), PointF(10, 10), true, "corner" },
        { RectF(0, 0, 10, 10), PointF(5, 5), true, "inside" },
        { RectF(0, 0, 10, 10), PointF(10.001, 5), false, "just outside" },
        { RectF(10, 10, -10, -10), PointF(5, 5), true, "negative size" },
        { RectF(0, 0, 0, 10), PointF(0, 5), false, "no width" },
    };
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.rect.contains(c.p), c.expected);
    }

    struct RectCase {
        RectF outer, inner;
        bool expected;
        const char* label;
    };
    // The inner right edge of 1 + 9.0000000001 passes the edge at 10 by less than the tolerance,
    // while 1 + 9.001 does not.
    const RectCase rects[] = {
        { RectF(0, 0, 10, 10), RectF(0, 0, 10, 10), true, "same rectangle" },
        { RectF(0, 0, 10, 10), RectF(1, 1, 2, 2), true, "inside" },
        { RectF(0, 0, 10, 10), RectF(1, 1, 9.0000000001, 2), true, "right edge within the tolerance" },
        { RectF(0, 0, 10, 10), RectF(1, 1, 9.001, 2), false, "right edge beyond" },
        { RectF(0, 0, 10, 0), RectF(1, 0, 1, 0), false, "flat container" },
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.outer.contains(c.inner), c.expected);
    }
}

TEST(GeometryTests, rectangle_accessors_setters_and_equality)
{
    RectF r(1, 2, 3, 4);
    EXPECT_EQ(r.topLeft(), PointF(1, 2));
    EXPECT_EQ(r.bottomRight(), PointF(4, 6));
    EXPECT_EQ(r.size(), SizeF(3, 4));

    // The right edge stays at 4, so the width becomes 4 - 0 = 4.
    r.setLeft(0); // keeps the right edge
    expectRect(r, 0, 2, 4, 4);
    // The height becomes 10 - 2 = 8, and the top does not move.
    r.setBottom(10);
    expectRect(r, 0, 2, 4, 8);
    r.moveTo(PointF(5, 5));
    expectRect(r, 5, 5, 4, 8);
    // The top left is the centre minus half the size: 0 - 4/2 = -2 and 0 - 8/2 = -4.
    r.moveCenter(PointF(0, 0));
    expectRect(r, -2, -4, 4, 8);
    // The NaN step is dropped on its own, and y moves from -4 to -3.
    r.translate(NaN, 1);
    expectRect(r, -2, -3, 4, 8);

    // Normalising (10,10,-4,-6) gives x = 10 - 4 = 6 and y = 10 - 6 = 4, with positive sizes.
    expectRect(RectF(10, 10, -4, -6).normalized(), 6, 4, 4, 6);
    EXPECT_TRUE(RectF(0, 0, 1e-8, -1e-8).isNull());
    // One zero side makes the rectangle empty, but only two near-zero sides make it null.
    EXPECT_FALSE(RectF(0, 0, 1, 0).isNull());
    EXPECT_TRUE(RectF(0, 0, 1, 0).isEmpty());
    EXPECT_TRUE(RectF(1, 1, 1, 1) == RectF(1, 1, 1 + 1e-9, 1));
    EXPECT_TRUE(RectF(1, 1, 1, 1) != RectF(1, 1, 1.001, 1));
    // The NaN x, the infinite y and the -Inf height each become 0, and the finite width is kept.
    expectRect(RectF(NaN, Inf, 1, -Inf), 0, 0, 1, 0);
}

TEST(GeometryTests, sizes_lines_and_scales)
{
    EXPECT_TRUE(SizeF(1e-8, 0).isNull());
    EXPECT_EQ(SizeF(2, 3).transposed(), SizeF(3, 2));
    EXPECT_EQ(SizeF(2, 3) * 2.0, SizeF(4, 6));
    EXPECT_EQ(SizeF(Inf, 1).width(), 0.0);

    LineF l(PointF(0, 0), PointF(3, 4));
    EXPECT_DOUBLE_EQ(l.length(), 5);
    EXPECT_DOUBLE_EQ(l.dx(), 3);
    EXPECT_EQ(l.translated(PointF(1, 1)), LineF(1, 1, 4, 5));
    EXPECT_TRUE(LineF(1, 1, 1, 1).isNull());

    EXPECT_EQ(ScaleF(1.0, 2.0), ScaleF(1.0, 2.0 + 1e-9));
    EXPECT_NE(ScaleF(1.0, 2.0), ScaleF(1.0, 0.0));
}

TEST(GeometryTests, qt_conversions_member_by_member)
{
    const RectF r(1.5, 2.5, 3.25, 4.75);
    EXPECT_EQ(r.toQRectF(), QRectF(1.5, 2.5, 3.25, 4.75));
    EXPECT_EQ(RectF::fromQRectF(r.toQRectF()), r);
    EXPECT_EQ(PointF::fromQPointF(QPointF(NaN, 2)), PointF(0, 2));
    // toQSize rounds each side to the nearest integer: 2.4 becomes 2 and 3.6 becomes 4.
    EXPECT_EQ(SizeF(2.4, 3.6).toQSize(), QSize(2, 4));
    EXPECT_EQ(RectF::fromQRect(QRect(1, 2, 3, 4)), RectF(1, 2, 3, 4));
    EXPECT_EQ(LineF(1, 2, 3, 4).toQLineF(), QLineF(1, 2, 3, 4));
}

TEST(GeometryTests, integer_geometry_divides_safely)
{
    // Integer division by zero gives the zero point instead of undefined behaviour.
    EXPECT_EQ(PointX<int>(4, 6) / 0, PointX<int>(0, 0));
    EXPECT_EQ(PointX<int>(4, 6) / 2, PointX<int>(2, 3));
    // Integer halves truncate: 5/2 = 2 and 9/2 = 4.
    EXPECT_EQ(RectX<int>(0, 0, 5, 9).center(), PointX<int>(2, 4));
}
