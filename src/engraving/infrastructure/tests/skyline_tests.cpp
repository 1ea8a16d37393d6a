#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafflines.h"
#include "engraving/infrastructure/skyline.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::RectF;

namespace {
// A staff-lines item for the elements that mark the staff's extent.
struct StaffLinesFixture {
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    std::unique_ptr<StaffLines> lines = std::make_unique<StaffLines>(score->rootItem()->dummy()->measure());

    ShapeElement staff(double x, double top, double bottom) const
    {
        return ShapeElement(RectF(x, top, 100, bottom - top), lines.get());
    }
};

ShapeElement box(double x, double top, double bottom)
{
    return ShapeElement(RectF(x, top, 10, bottom - top));
}
}

TEST(SkylineTests, only_what_sticks_out_of_the_staff_enters_a_line)
{
    StaffLinesFixture f;
    SkylineLine north(true);
    north.add(f.staff(0, 0, 4));
    north.add(box(10, 2, 3));
    north.add(box(10, 0, 3));
    north.add(box(10, -1, 3));
    ASSERT_EQ(north.elements().size(), 2u); // the staff lines and the box above them
    EXPECT_EQ(north.elements()[1].top(), -1.0);

    SkylineLine south(false);
    south.add(f.staff(0, 0, 4));
    south.add(box(10, 0, 4));
    south.add(box(10, 0, 5));
    ASSERT_EQ(south.elements().size(), 2u);
    EXPECT_EQ(south.elements()[1].bottom(), 5.0);
}

TEST(SkylineTests, staff_line_edges_are_kept_by_rounded_x)
{
    StaffLinesFixture f;
    SkylineLine line(true);
    EXPECT_EQ(line.staffLinesTopAtX(5), 0.0);
    line.add(f.staff(0.4, 0, 4));
    line.add(f.staff(0, 1, 5));    // same rounded x: the first edge stays
    line.add(f.staff(200, 0, 4));  // same edges as the one in force: no entry
    line.add(f.staff(300, -2, 6));
    EXPECT_EQ(line.staffLineEdges().size(), 2u);
    EXPECT_EQ(line.elements().size(), 4u);
    EXPECT_EQ(line.staffLinesTopAtX(-10), 0.0);
    EXPECT_EQ(line.staffLinesBottomAtX(250), 4.0);
    EXPECT_EQ(line.staffLinesTopAtX(299.6), -2.0);
}

TEST(SkylineTests, excluded_elements_never_enter_and_itemless_ones_enter_both_lines)
{
    Skyline sk;
    ShapeElement excluded(RectF(0, -5, 10, 20), nullptr, true);
    sk.add(excluded);
    EXPECT_FALSE(sk.north().valid());
    EXPECT_FALSE(sk.south().valid());
    sk.add(box(0, -5, 15));
    EXPECT_TRUE(sk.north().valid());
    EXPECT_TRUE(sk.south().valid());
}

TEST(SkylineTests, extremes_and_ranges)
{
    SkylineLine north(true);
    SkylineLine south(false);
    EXPECT_EQ(north.max(), std::numeric_limits<double>::max());
    EXPECT_EQ(south.max(), -std::numeric_limits<double>::max());
    EXPECT_EQ(north.top(0, 100), 0.0);
    for (SkylineLine* l : { &north, &south }) {
        l->add(box(0, -3, 1));
        l->add(box(20, -6, 8));
    }
    EXPECT_EQ(north.max(), -6.0);
    EXPECT_EQ(south.max(), 8.0);
    EXPECT_EQ(north.top(0, 10), -3.0);
    EXPECT_EQ(north.top(10, 20), 0.0); // touching edges do not overlap
    EXPECT_EQ(south.bottom(5, 25), 8.0);

    const SkylineLine none = north.getFilteredCopy([](const ShapeElement&) { return true; });
    EXPECT_FALSE(none.valid());
    EXPECT_TRUE(none.isNorth());
    const SkylineLine some = north.getFilteredCopy([](const ShapeElement& e) { return e.top() < -4; });
    EXPECT_EQ(some.elements().size(), 1u);
}

TEST(SkylineTests, distance_between_staves_and_empty_lines)
{
    Skyline upper;
    Skyline lower;
    EXPECT_EQ(upper.minDistance(lower), 0.0);
    upper.add(box(0, 0, 10));
    EXPECT_EQ(upper.minDistance(lower), 0.0);
    lower.add(box(0, -5, 3));
    EXPECT_GT(upper.minDistance(lower), 0.0);
}

TEST(SkylineTests, dump_names_both_lines)
{
    EXPECT_EQ(dump(Skyline()), "Skyline dump.\nNorth: 1North: 0");
}
