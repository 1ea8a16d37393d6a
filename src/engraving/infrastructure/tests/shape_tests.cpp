/*
 * Tests Shape: how a fixed shape of one rectangle becomes composite, removal and padding, the
 * vertical distance and clearance between shapes, and edge lookups at an x. It also covers point
 * containment, intersection at offsets, reset, addTranslated and the dump text.
 */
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
// Returned by distance and edge queries when no element takes part.
constexpr double kLargestDouble = std::numeric_limits<double>::max();
}

TEST(ShapeTests, building_and_types)
{
    Shape s;
    EXPECT_EQ(s.type(), Shape::Type::Fixed);
    // On a fixed shape setBBox replaces the one element rather than adding one.
    s.setBBox(RectF(0, 0, 1, 1));
    s.setBBox(RectF(1, 1, 2, 2));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s.bbox(), RectF(1, 1, 2, 2));

    s.add(RectF(10, 10, 1, 1));
    EXPECT_EQ(s.type(), Shape::Type::Composite);
    s.setBBox(RectF(5, 5, 5, 5)); // refused on a composite shape
    EXPECT_EQ(s.size(), 2u);
    // The box joins (1,1)-(3,3) and (10,10)-(11,11) into x and y from 1 to 11.
    EXPECT_EQ(s.bbox(), RectF(1, 1, 10, 10));

    Shape spacing;
    // Equal left and right still give one element of a tiny non-zero width, starting at the left
    // value.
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
    // Only the first of the two equal rectangles goes.
    s.remove(RectF(0, 0, 1, 1));
    EXPECT_EQ(s.size(), 2u);
    s.remove(RectF(9, 9, 1, 1)); // logged, nothing erased
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s.bbox(), RectF(0, 0, 4, 4));
    // Padding grows every side by the amount: (0,0,4,4) becomes (-1,-1,6,6).
    s.pad(1);
    EXPECT_EQ(s.bbox(), RectF(-1, -1, 6, 6));
}

TEST(ShapeTests, edges_and_distances)
{
    Shape upper;
    upper.add(RectF(0, 0, 10, 10));
    Shape lower;
    lower.add(RectF(5, 8, 10, 10));
    // upper's bottom at 10 lies 2 below lower's top at 8 where their x ranges meet, so the
    // distance is 2.
    EXPECT_DOUBLE_EQ(upper.minVerticalDistance(lower), 2.0);

    Shape apart;
    apart.add(RectF(12, 8, 10, 10));
    // With no horizontal overlap the distance is the lowest double. A clearance of 3 lets apart's
    // left at 12, 2 past upper's right at 10, take part, giving 2 again.
    EXPECT_EQ(upper.minVerticalDistance(apart), -kLargestDouble);
    EXPECT_DOUBLE_EQ(upper.minVerticalDistance(apart, 3.0), 2.0);
    EXPECT_EQ(upper.minVerticalDistance(Shape()), 0.0);

    Shape touching;
    touching.add(RectF(0, 10, 10, 5));
    // Rectangles meeting at y 10 do not clear each other; side by side at x 0 they do.
    EXPECT_FALSE(upper.clearsVertically(touching));
    Shape beside;
    beside.add(RectF(-10, 0, 10, 10));
    EXPECT_TRUE(upper.clearsVertically(beside));

    Shape s;
    s.add(RectF(0, 0, 4, 2));
    EXPECT_EQ(s.topAtX(0), s.top()); // open interval: the left edge is not inside
    // The point is 1 above the top at y 0.
    EXPECT_EQ(s.topDistance(PointF(0, -1)), 1.0);
    // An x outside every element falls back to the shape's bottom.
    EXPECT_EQ(s.bottomAtX(50), s.bottom());

    Shape flat;
    flat.add(RectF(-3, 0, 1, 0));
    // A zero-height element does not count toward left, which stays at the lowest double.
    EXPECT_EQ(flat.left(), -kLargestDouble);
    Shape one;
    one.add(RectF(-3, 0, 1, 1));
    // left is the extent to the left of x 0, as a positive number: an element starting at -3 gives
    // 3.
    EXPECT_EQ(one.left(), 3.0);
}

TEST(ShapeTests, contains_edges_but_not_zero_width)
{
    Shape s;
    s.add(RectF(0, 0, 2, 2));
    s.add(RectF(5, 0, 0, 2));
    // The right edge at x 2 counts as inside; a zero-width element at x 5 contains nothing.
    EXPECT_TRUE(s.contains(PointF(2, 1)));
    EXPECT_FALSE(s.contains(PointF(5, 1)));
    // Inside the bounding rectangle but outside every element.
    EXPECT_FALSE(s.contains(PointF(3, 1)));
}

// The in-place test answers what the test of two translated copies answers, edges included.
TEST(ShapeTests, intersects_at_offsets_matches_translated_copies)
{
    Shape a;
    a.add(RectF(0, 0, 2, 2));
    a.add(RectF(4, 0, 1, 3));
    Shape b;
    b.add(RectF(0, 0, 1, 1));
    const Shape empty;
    struct Case {
        PointF offset;
        PointF otherOffset;
    };
    const Case cases[] = {
        { PointF(0, 0), PointF(0, 0) },      // overlap
        { PointF(0, 0), PointF(2.5, 0) },    // in the gap between a's elements
        { PointF(0, 0), PointF(2, 0) },      // touching an edge
        { PointF(1, 5), PointF(5, 6) },      // both moved, meeting the second element
        { PointF(-10, 0), PointF(10, 0) },   // far apart
        { PointF(0.1, 0.2), PointF(4.3, 2.9) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x() << "," << c.offset.y() << " / " << c.otherOffset.x() << ","
                                          << c.otherOffset.y());
        EXPECT_EQ(a.intersects(c.offset, b, c.otherOffset), a.translated(c.offset).intersects(b.translated(c.otherOffset)));
        // Swapping the shapes together with their offsets must give the same answer.
        EXPECT_EQ(b.intersects(c.otherOffset, a, c.offset), a.intersects(c.offset, b, c.otherOffset));
    }
    EXPECT_TRUE(a.intersects(PointF(), b, PointF()));
    // At 2.5 b lies in the gap between a's elements at x 0 to 2 and 4 to 5.
    EXPECT_FALSE(a.intersects(PointF(), b, PointF(2.5, 0)));
    EXPECT_FALSE(a.intersects(PointF(), empty, PointF()));
    EXPECT_FALSE(empty.intersects(PointF(), a, PointF()));
}

TEST(ShapeTests, reset_makes_the_fixed_shape_of_one_rectangle)
{
    const RectF r(1, 2, 3, 4);
    Shape s;
    s.add(RectF(0, 0, 9, 9));
    s.add(RectF(20, 0, 1, 1));
    EXPECT_EQ(s.bbox(), RectF(0, 0, 21, 9));
    s.reset(r);
    const Shape fresh(r);
    EXPECT_EQ(s.type(), Shape::Type::Fixed);
    EXPECT_EQ(s.type(), fresh.type());
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s.elements().front().rect(), r);
    EXPECT_EQ(s.bbox(), fresh.bbox());
}

TEST(ShapeTests, add_translated_is_adding_the_translated_copy)
{
    Shape src;
    src.add(RectF(0, 0, 2, 2));
    src.add(ShapeElement(RectF(3, 1, 1, 1), nullptr, true));
    const PointF off(1.5, -2.25);
    // An empty source too: both ways must leave the target with the same type and elements.
    for (const Shape& source : { src, Shape() }) {
        Shape byCopy(RectF(9, 9, 1, 1));
        Shape inPlace(RectF(9, 9, 1, 1));
        byCopy.add(source.translated(off));
        inPlace.addTranslated(source, off);
        EXPECT_EQ(inPlace.type(), byCopy.type());
        ASSERT_EQ(inPlace.size(), byCopy.size());
        for (size_t i = 0; i < inPlace.size(); ++i) {
            EXPECT_EQ(inPlace.elements()[i].rect(), byCopy.elements()[i].rect());
            // The skyline exclusion flag must carry over with the translated rectangle.
            EXPECT_EQ(inPlace.elements()[i].excludeFromSkyline(), byCopy.elements()[i].excludeFromSkyline());
        }
        EXPECT_EQ(inPlace.bbox(), byCopy.bbox());
    }
}

TEST(ShapeTests, dump)
{
    MasterScore score;
    Note* note = Factory::createNote(score.rootItem()->dummy()->chord());
    Shape s;
    s.add(RectF(1, 2, 3, 4), note);
    // The dump names the item's type and gives the rectangle as x, y, w, h.
    EXPECT_EQ(dump(s), "Shape size: 1\n  item: Note rect: {x: 1, y: 2, w: 3, h: 4}\n");
    delete note;
}
