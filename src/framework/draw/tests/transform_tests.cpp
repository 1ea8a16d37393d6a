/*
 * Checks Transform, a 3×3 matrix type with a six-value affine constructor and a nine-value
 * projective one. The tests cover exact quarter turns, tiny steps that change nothing, the order
 * in which steps and products apply, the computed type, and inversion including singular matrices.
 * They also cover mapping of points, rectangles and paths, fuzzy equality, and conversion to and
 * from QTransform. Most expectations are hand-computed from the matrix arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QTransform>

#include "draw/types/painterpath.h"
#include "draw/types/transform.h"

using namespace orva;
using namespace orva::draw;

using TxType = Transform::TransformationType;

namespace {
// EXPECT_DOUBLE_EQ allows a few units in the last place, so this compares all six affine elements
// nearly but not bit-exactly.
void expectElements(const Transform& t, double m11, double m12, double m21, double m22, double dx, double dy)
{
    EXPECT_DOUBLE_EQ(t.m11(), m11);
    EXPECT_DOUBLE_EQ(t.m12(), m12);
    EXPECT_DOUBLE_EQ(t.m21(), m21);
    EXPECT_DOUBLE_EQ(t.m22(), m22);
    EXPECT_DOUBLE_EQ(t.dx(), dx);
    EXPECT_DOUBLE_EQ(t.dy(), dy);
}
}

TEST(TransformTests, quarter_turns_are_exact)
{
    struct Case {
        double angle;
        double m11, m12, m21, m22;
        const char* label;
    };
    // 90 and -270 give the same matrix, as do 270 and -90.
    const Case cases[] = {
        { 90, 0, 1, -1, 0, "90" },
        { -270, 0, 1, -1, 0, "-270" },
        { 270, 0, -1, 1, 0, "270" },
        { -90, 0, -1, 1, 0, "-90" },
        { 180, -1, 0, 0, -1, "180" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Transform t;
        t.rotate(c.angle);
        // Exactly, not within a tolerance.
        EXPECT_EQ(t.m11(), c.m11);
        EXPECT_EQ(t.m12(), c.m12);
        EXPECT_EQ(t.m21(), c.m21);
        EXPECT_EQ(t.m22(), c.m22);
    }

    // -180 goes through sine and cosine and keeps a rounding residue.
    Transform t;
    // The residue is nonzero but below 1e-15, while m11 still compares equal to -1 within
    // last-place tolerance.
    t.rotate(-180);
    EXPECT_NE(t.m12(), 0.0);
    EXPECT_NEAR(t.m12(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(t.m11(), -1.0);
}

TEST(TransformTests, negligible_steps_change_nothing)
{
    Transform t;
    // Each step is so close to a no-op that all six elements stay at the identity and the type
    // stays None.
    t.rotate(1e-10);
    t.translate(1e-10, -1e-10);
    t.scale(1 + 1e-12, 1);
    t.shear(1e-10, 0);
    expectElements(t, 1, 0, 0, 1, 0, 0);
    EXPECT_EQ(t.type(), TxType::None);
}

TEST(TransformTests, steps_apply_before_the_existing_transform)
{
    Transform t;
    t.scale(2, 2);
    t.translate(1, 0);
    // The translation is scaled: it is applied first.
    const PointF p = t.map(PointF(0, 0));
    EXPECT_DOUBLE_EQ(p.x(), 2.0);
    EXPECT_DOUBLE_EQ(p.y(), 0.0);

    Transform r;
    r.translate(10, 0);
    r.rotate(90);
    // (1,0) is rotated by 90 to (0,1), and the earlier translation then adds 10, giving (10,1).
    const PointF q = r.map(PointF(1, 0));
    EXPECT_DOUBLE_EQ(q.x(), 10.0);
    EXPECT_DOUBLE_EQ(q.y(), 1.0);
}

TEST(TransformTests, type_is_computed_down_from_the_dirty_level)
{
    struct Case {
        Transform t;
        TxType expected;
        const char* label;
    };
    // The nine-value constructor takes m11, m12, m13, m21, m22, m23, m31, m32, m33, so in the
    // projective case 0.001 lands in m13.
    const Case cases[] = {
        { Transform(1, 0, 0, 1, 0, 0), TxType::None, "identity from six values" },
        { Transform(1, 0, 0, 0, 1, 0, 0, 0, 1), TxType::None, "identity from nine values" },
        { Transform(1, 0, 0, 1, 5, 0), TxType::Translate, "translation" },
        { Transform(2, 0, 0, 1, 5, 0), TxType::Scale, "scale" },
        { Transform(0, 1, -1, 0, 0, 0), TxType::Rotate, "quarter turn" },
        { Transform(1, 0.5, 0, 1, 0, 0), TxType::Shear, "shear" },
        { Transform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), TxType::Project, "projective" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.t.type(), c.expected);
    }
}

TEST(TransformTests, product_applies_this_first)
{
    Transform a;
    a.translate(5, 0);
    Transform b;
    b.scale(2, 3);

    // a is applied first: (1,1) moves to (6,1), and scaling by (2,3) then gives (12,3).
    const PointF p = (a * b).map(PointF(1, 1));
    EXPECT_DOUBLE_EQ(p.x(), 12.0);
    EXPECT_DOUBLE_EQ(p.y(), 3.0);

    Transform c = a;
    // *= must give the same matrix as the binary product.
    c *= b;
    EXPECT_EQ(c, a * b);

    // Rotations go through the affine product.
    Transform r1;
    r1.rotate(30);
    Transform r2;
    r2.rotate(60);
    // Rotations of 30 and 60 degrees make a quarter turn, so (1,0) lands at (0,1) within rounding.
    const PointF q = (r1 * r2).map(PointF(1, 0));
    EXPECT_NEAR(q.x(), 0.0, 1e-15);
    EXPECT_NEAR(q.y(), 1.0, 1e-15);
}

TEST(TransformTests, inverse_by_type)
{
    struct Case {
        Transform t;
        const char* label;
    };
    Transform rotated;
    rotated.translate(3, 4);
    rotated.rotate(33);
    rotated.scale(2, 0.5);
    Transform sheared;
    sheared.shear(0.3, 0.2);
    sheared.translate(1, 2);
    // One case per transform type. Each maps a point, maps it back through inverted() and must
    // return within 1e-9.
    const Case cases[] = {
        { Transform(1, 0, 0, 1, 7, -3), "translate" },
        { Transform(2, 0, 0, 4, 7, -3), "scale" },
        { rotated, "rotate" },
        { sheared, "shear" },
        { Transform(1, 0, 0.001, 0, 2, 0.002, 3, 4, 1), "project" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PointF p(13.5, -7.25);
        const PointF back = c.t.inverted().map(c.t.map(p));
        EXPECT_NEAR(back.x(), p.x(), 1e-9);
        EXPECT_NEAR(back.y(), p.y(), 1e-9);
    }
}

TEST(TransformTests, singular_matrix_inverts_to_identity)
{
    // The determinant is 0·2 − 0·0 = 0, so the inverse falls back to the identity and its type is
    // None.
    const Transform scaleByZero(0, 0, 0, 2, 5, 5);
    EXPECT_EQ(scaleByZero.inverted(), Transform());
    EXPECT_EQ(scaleByZero.inverted().type(), TxType::None);

    // Rows (1,2) and (2,4) are proportional: the determinant is 1·4 − 2·2 = 0.
    const Transform flat(1, 2, 2, 4, 0, 0);
    EXPECT_EQ(flat.inverted(), Transform());
}

TEST(TransformTests, rectangle_maps_to_its_bounding_box)
{
    // A negative x scale: positive width, left edge from the mapped right edge.
    Transform mirror;
    mirror.scale(-2, 1);
    // x from 1 to 4 maps to -2 and -8, so the box starts at -8 with width 6; y is unchanged.
    const RectF m = mirror.map(RectF(1, 2, 3, 4));
    EXPECT_DOUBLE_EQ(m.x(), -8.0);
    EXPECT_DOUBLE_EQ(m.y(), 2.0);
    EXPECT_DOUBLE_EQ(m.width(), 6.0);
    EXPECT_DOUBLE_EQ(m.height(), 4.0);

    Transform quarter;
    quarter.rotate(90);
    // A quarter turn sends (x,y) to (-y,x), so the corners span x from -20 to 0 and y from 0 to
    // 10.
    const RectF q = quarter.map(RectF(0, 0, 10, 20));
    EXPECT_DOUBLE_EQ(q.x(), -20.0);
    EXPECT_DOUBLE_EQ(q.y(), 0.0);
    EXPECT_DOUBLE_EQ(q.width(), 20.0);
    EXPECT_DOUBLE_EQ(q.height(), 10.0);

    Transform moved;
    moved.translate(5, 6);
    const RectF t = moved.map(RectF(1, 1, 2, 2));
    EXPECT_DOUBLE_EQ(t.x(), 6.0);
    EXPECT_DOUBLE_EQ(t.y(), 7.0);
}

TEST(TransformTests, point_at_infinity_maps_to_zero)
{
    // W = 0 for every point with x = 1.
    const Transform t(1, 0, -1, 0, 1, 0, 0, 0, 1);
    // With m13 = -1 and m33 = 1, W = -x + 1 is zero at x = 1, and the point maps to (0,0) rather
    // than being divided by zero.
    const PointF p = t.map(PointF(1, 5));
    EXPECT_EQ(p.x(), 0.0);
    EXPECT_EQ(p.y(), 0.0);

    // Behind the eye: the rectangle falls back to the bounds of a mapped path, and the
    // result stays finite.
    const RectF r = t.map(RectF(0, 0, 2, 2));
    EXPECT_TRUE(std::isfinite(r.x()) && std::isfinite(r.width()));
}

TEST(TransformTests, equality_is_fuzzy)
{
    Transform a(2, 0, 0, 3, 10, 20);
    // A relative difference of 1e-12 in m11 is within the tolerance.
    Transform b(2 * (1 + 1e-12), 0, 0, 3, 10, 20);
    EXPECT_EQ(a, b);

    // Against zero, fuzzy equality is exact.
    Transform c(1, 0, 0, 1, 1e-12, 0);
    EXPECT_NE(c, Transform());
}

TEST(TransformTests, path_maps_every_point)
{
    PainterPath path;
    path.addRect(RectF(0, 0, 10, 10));
    path.setFillRule(PainterPath::FillRule::WindingFill);

    Transform t;
    t.translate(5, 5);
    t.scale(2, 2);
    // The scale applies first and the translation second: the 0..10 square becomes 0..20 and then
    // 5..25, giving x 5 and width 20. The element count and the fill rule carry over.
    const PainterPath mapped = t.map(path);
    ASSERT_EQ(mapped.elementCount(), path.elementCount());
    EXPECT_EQ(mapped.fillRule(), PainterPath::FillRule::WindingFill);
    const RectF b = mapped.boundingRect();
    EXPECT_DOUBLE_EQ(b.x(), 5.0);
    EXPECT_DOUBLE_EQ(b.width(), 20.0);
}

TEST(TransformTests, qt_round_trip_keeps_all_nine_elements)
{
    const Transform t(1, 2, 0.25, 3, 4, 0.5, 5, 6, 2);
    // m13 and m31 are mirror positions, so checking both shows the elements were not swapped.
    const QTransform q = Transform::toQTransform(t);
    EXPECT_EQ(q.m13(), 0.25);
    EXPECT_EQ(q.m31(), 5.0);
    const Transform back = Transform::fromQTransform(q);
    // m33 = 2 must come back as 2 as well.
    EXPECT_EQ(back, t);
    EXPECT_EQ(back.m33(), 2.0);
}
