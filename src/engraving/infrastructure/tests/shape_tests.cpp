#include <gtest/gtest.h>

#include <limits>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/rootitem.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
constexpr double LARGEST = std::numeric_limits<double>::max();
}

TEST(ShapeTests, building_and_types)
{
    Shape s;
    EXPECT_EQ(s.type(), Shape::Type::Fixed);
    s.setBBox(RectF(0, 0, 1, 1));
    s.setBBox(RectF(1, 1, 2, 2));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s.bbox(), RectF(1, 1, 2, 2));

    s.add(RectF(10, 10, 1, 1));
    EXPECT_EQ(s.type(), Shape::Type::Composite);
    s.setBBox(RectF(5, 5, 5, 5)); // refused on a composite shape
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.bbox(), RectF(1, 1, 10, 10));

    Shape spacing;
    spacing.addHorizontalSpacing(nullptr, 5, 5);
    ASSERT_EQ(spacing.size(), 1u);
    EXPECT_EQ(spacing.elements().front().x(), 5.0);
    EXPECT_EQ(spacing.elements().front().width(), 2.220446049250313e-14);

    EXPECT_EQ(Shape().translated(PointF(1, 1)).type(), Shape::Type::Fixed);
}

TEST(ShapeTests, remove_first_match_only)
{
    Shape s;
    s.add(RectF(0, 0, 1, 1));
    s.add(RectF(0, 0, 1, 1));
    s.add(RectF(3, 3, 1, 1));
    s.remove(RectF(0, 0, 1, 1));
    EXPECT_EQ(s.size(), 2u);
    s.remove(RectF(9, 9, 1, 1)); // logged, nothing erased
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.bbox(), RectF(0, 0, 4, 4));
    s.pad(1);
    EXPECT_EQ(s.bbox(), RectF(-1, -1, 6, 6));
}

TEST(ShapeTests, edges_and_distances)
{
    Shape upper;
    upper.add(RectF(0, 0, 10, 10));
    Shape lower;
    lower.add(RectF(5, 8, 10, 10));
    EXPECT_DOUBLE_EQ(upper.minVerticalDistance(lower), 2.0);

    Shape apart;
    apart.add(RectF(12, 8, 10, 10));
    EXPECT_EQ(upper.minVerticalDistance(apart), -LARGEST);
    EXPECT_DOUBLE_EQ(upper.minVerticalDistance(apart, 3.0), 2.0);
    EXPECT_EQ(upper.minVerticalDistance(Shape()), 0.0);

    Shape touching;
    touching.add(RectF(0, 10, 10, 5));
    EXPECT_FALSE(upper.clearsVertically(touching));
    Shape beside;
    beside.add(RectF(-10, 0, 10, 10));
    EXPECT_TRUE(upper.clearsVertically(beside));

    Shape s;
    s.add(RectF(0, 0, 4, 2));
    EXPECT_EQ(s.topAtX(0), s.top()); // open interval: the left edge is not inside
    EXPECT_EQ(s.topDistance(PointF(0, -1)), 1.0);
    EXPECT_EQ(s.bottomAtX(50), s.bottom());

    Shape flat;
    flat.add(RectF(-3, 0, 1, 0));
    EXPECT_EQ(flat.left(), -LARGEST);
    Shape one;
    one.add(RectF(-3, 0, 1, 1));
    EXPECT_EQ(one.left(), 3.0);
}

TEST(ShapeTests, contains_edges_but_not_zero_width)
{
    Shape s;
    s.add(RectF(0, 0, 2, 2));
    s.add(RectF(5, 0, 0, 2));
    EXPECT_TRUE(s.contains(PointF(2, 1)));
    EXPECT_FALSE(s.contains(PointF(5, 1)));
    // Inside the bounding rectangle but outside every element.
    EXPECT_FALSE(s.contains(PointF(3, 1)));
}

TEST(ShapeTests, dump)
{
    MasterScore score;
    Note* note = Factory::createNote(score.rootItem()->dummy()->chord());
    Shape s;
    s.add(RectF(1, 2, 3, 4), note);
    EXPECT_EQ(dump(s), "Shape size: 1\n  item: Note rect: {x: 1, y: 2, w: 3, h: 4}\n");
    delete note;
}
