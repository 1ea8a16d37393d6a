/*
 * Checks how a score view finds the page under a canvas point and how it orders items for hit
 * testing. The first test builds three pages per case: two 100 wide at x=0 and x=120, and one of
 * zero width at x=300. It then sets the case's layout mode and asks the view for the page under
 * the point, also checking that no item is reported where no page is found. The second test ranks
 * staff texts by z order and by the not-selectable flag through elementLower.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/dom/tests/item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// The tests reach the view through this subclass, which adds no members.
class TestView : public TessivaView
{
};

// Puts a page at horizontal position x with a box of the given width and height 100. Since every
// probe uses y=50, only x decides which page a point falls on.
Page* addPage(MasterScore* score, double x, double width)
{
    Page* page = Factory::createPage(score->rootItem());
    page->setPos(orva::PointF(x, 0.0));
    page->mutldata()->setBbox(0.0, 0.0, width, 100.0);
    score->pages().push_back(page);
    return page;
}
}

// Which page a canvas point falls on: edges are inside, an empty page holds no point, and the
// line layouts always answer with the first page.
TEST(TessivaViewTests, point_to_page_by_rectangle_and_layout_mode)
{
    struct Case {
        const char* name;
        LayoutMode mode;
        double x;
        int expectedPage;   // -1: none
    };
    // With pages spanning 0–100 and 120–220, x=100 sits on the first page's right edge and still
    // counts as on it. x=150 is on the second page. x=300 touches only the zero-width page, which
    // holds no point.
    const std::vector<Case> cases {
        { "inside the first page", LayoutMode::PAGE, 50.0, 0 },
        { "on the first page's right edge", LayoutMode::PAGE, 100.0, 0 },
        { "inside the second page", LayoutMode::PAGE, 150.0, 1 },
        { "on the zero-width page only", LayoutMode::PAGE, 300.0, -1 },
        { "beyond every page", LayoutMode::PAGE, 1000.0, -1 },
        { "line mode far to the right", LayoutMode::LINE, 1000.0, 0 },
        { "fixed horizontal mode", LayoutMode::HORIZONTAL_FIXED, -50.0, 0 },
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh score, so pages from earlier cases do not pile up in the
        // page list.
        auto score = makeTestScore(1);
        std::vector<Page*> pages { addPage(score.get(), 0.0, 100.0), addPage(score.get(), 120.0, 100.0),
                                   addPage(score.get(), 300.0, 0.0) };
        score->setLayoutMode(c.mode);
        TestView view;
        view.setScore(score.get());
        // Turns the case's index into a page pointer, or into null for -1.
        Page* expected = c.expectedPage < 0 ? nullptr : pages[size_t(c.expectedPage)];
        EXPECT_EQ(view.point2page(orva::PointF(c.x, 50.0)), expected) << c.name;
        // Where no page is found, the view must return neither a single item nor any item near the
        // point.
        if (c.expectedPage < 0) {
            EXPECT_EQ(view.elementAt(orva::PointF(c.x, 50.0)), nullptr) << c.name;
            EXPECT_TRUE(view.elementsNear(orva::PointF(c.x, 50.0)).empty()) << c.name;
        }
    }
    // A view that was never given a score finds no page.
    TestView unset;
    EXPECT_EQ(unset.point2page(orva::PointF(0.0, 0.0)), nullptr);
}

// Hit-test order: the lower z order first, items that cannot be selected after every other.
TEST(TessivaViewTests, element_order_puts_lower_z_first_and_unselectable_items_last)
{
    auto score = makeTestScore(1);
    Segment* seg = score->rootItem()->dummy()->segment();
    std::unique_ptr<StaffText> low(Factory::createStaffText(seg));
    std::unique_ptr<StaffText> high(Factory::createStaffText(seg));
    std::unique_ptr<StaffText> locked(Factory::createStaffText(seg));
    low->setZ(500);
    high->setZ(600);
    locked->setZ(100);
    locked->setFlag(ElementFlag::NOT_SELECTABLE, true);

    // low (z 500) ranks before high (z 600). locked has the lowest z, 100, yet ranks after high
    // because it is not selectable. locked compared with itself gives false, as a strict ordering
    // needs.
    EXPECT_TRUE(elementLower(low.get(), high.get()));
    EXPECT_FALSE(elementLower(high.get(), low.get()));
    EXPECT_TRUE(elementLower(high.get(), locked.get()));
    EXPECT_FALSE(elementLower(locked.get(), low.get()));
    EXPECT_FALSE(elementLower(locked.get(), locked.get()));
}
