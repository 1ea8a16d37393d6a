/*
 * Checks BspTree, a spatial index over page rectangles. initialize sizes the tree from an expected
 * item count, insert and remove file items into leaves, and items by rect or point and
 * nearestNeighbor query them. PageItems makes symbol items with no explicit parent, so their pos
 * and bbox are page coordinates, and keeps them alive for the test. The checks cover tree shape
 * and split offsets, and items spanning several leaves returned once with their visit marks
 * cleared. They also cover empty, cleared and out-of-range cases and an item whose position is not
 * finite.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "engraving/dom/bsp.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::PointF;
using orva::RectF;

namespace {
// Items placed directly in page coordinates (no explicit parent).
struct PageItems {
    // score is declared before items, so the items are destroyed first and never outlive the score
    // their creation segment belongs to.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    std::vector<std::unique_ptr<EngravingItem>> items;

    EngravingItem* make(const RectF& r)
    {
        EngravingItem* e = Factory::createSymbol(score->rootItem()->dummy()->segment());
        // With no explicit parent, the position set next is taken as the page position.
        e->resetExplicitParent();
        e->mutldata()->setPos(r.left(), r.top());
        e->mutldata()->setBbox(0, 0, r.width(), r.height());
        items.emplace_back(e);
        return e;
    }
};
}

TEST(BspTreeTests, depth_follows_the_item_count)
{
    BspTree t;
    t.initialize(RectF(0, 0, 100, 200), 0);
    // With zero items the tree is a single leaf at depth 0.
    EXPECT_EQ(t.depth(), 0);
    ASSERT_EQ(t.nodes().size(), 1u);
    EXPECT_EQ(t.nodes()[0].type, BspTree::NodeType::Leaf);
    EXPECT_EQ(t.leaves().size(), 1u);

    for (int n : { 1, 32 }) {
        t.initialize(RectF(0, 0, 100, 200), n);
        // Node counts follow 2^(depth+1)-1. Depth 5 gives 63 nodes and 32 leaves, enough for 1 to
        // 32 items; 33 items need depth 6 and 127 nodes.
        EXPECT_EQ(t.depth(), 5);
        EXPECT_EQ(t.nodes().size(), 63u);
        EXPECT_EQ(t.leaves().size(), 32u);
    }
    t.initialize(RectF(0, 0, 100, 200), 33);
    EXPECT_EQ(t.depth(), 6);
    EXPECT_EQ(t.nodes().size(), 127u);

    // Splits alternate: first across y at half the 200 height (100), then across x at half the 100
    // width (50). The children of node i are 2i+1 and 2i+2, so node 1 is the top half, node 2 the
    // bottom half and node 3 the left half of node 1.
    EXPECT_EQ(t.nodes()[0].type, BspTree::NodeType::SplitY);
    EXPECT_DOUBLE_EQ(t.nodes()[0].offset, 100.0);
    EXPECT_EQ(t.nodes()[1].type, BspTree::NodeType::SplitX);
    EXPECT_DOUBLE_EQ(t.nodes()[1].offset, 50.0);
    EXPECT_EQ(t.rectForIndex(1), RectF(0, 0, 100, 100));
    EXPECT_EQ(t.rectForIndex(2), RectF(0, 100, 100, 100));
    EXPECT_EQ(t.rectForIndex(3), RectF(0, 0, 50, 100));
}

TEST(BspTreeTests, a_straddling_item_is_found_once_and_unmarked)
{
    PageItems f;
    EngravingItem* across = f.make(RectF(40, 90, 20, 20)); // over both splits of the root
    EngravingItem* corner = f.make(RectF(0, 0, 5, 5));
    BspTree t;
    t.initialize(RectF(0, 0, 100, 200), 2);
    t.insert(across);
    t.insert(corner);

    // The across item sits in leaves on both sides of the splits yet is returned once. The marks
    // used to skip repeats are all cleared after the query.
    const std::vector<EngravingItem*> found = t.items(RectF(0, 0, 100, 200));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_FALSE(across->visitMark());
    EXPECT_FALSE(corner->visitMark());

    // Sharing a leaf is not enough: the rectangles must meet.
    EXPECT_EQ(t.items(RectF(10, 10, 5, 5)), std::vector<EngravingItem*> {});
    EXPECT_EQ(t.items(RectF(55, 105, 1, 1)), std::vector<EngravingItem*> { across });

    t.remove(corner);
    EXPECT_EQ(t.items(RectF(0, 0, 10, 10)), std::vector<EngravingItem*> {});
}

TEST(BspTreeTests, point_queries_and_the_nearest_item)
{
    PageItems f;
    EngravingItem* a = f.make(RectF(10, 10, 10, 10));
    EngravingItem* b = f.make(RectF(70, 150, 10, 10));
    BspTree t;
    // Before initialize there are no nodes, and nearestNeighbor answers null.
    EXPECT_EQ(t.nearestNeighbor(PointF(0, 0)), nullptr);
    t.initialize(RectF(0, 0, 100, 200), 2);
    t.insert(a);
    t.insert(b);
    EXPECT_EQ(t.items(PointF(15, 15)), std::vector<EngravingItem*> { a });
    EXPECT_EQ(t.items(PointF(50, 50)), std::vector<EngravingItem*> {});
    // (60,140) is nearer to b's corner at (70,150) than to a, and the origin is nearer to a.
    EXPECT_EQ(t.nearestNeighbor(PointF(60, 140)), b);
    EXPECT_EQ(t.nearestNeighbor(PointF(0, 0)), a);

    // After clear, an insert with no new initialize is not stored, so queries find nothing.
    t.clear();
    t.insert(a);
    EXPECT_TRUE(t.items(RectF(0, 0, 100, 200)).empty());
    EXPECT_EQ(t.nearestNeighbor(PointF(15, 15)), nullptr);
}

TEST(BspTreeTests, a_bad_node_index_gives_an_empty_region)
{
    BspTree t;
    t.initialize(RectF(0, 0, 100, 200), 1);
    // With 63 nodes, index 1000 is out of range and gives a null rect.
    EXPECT_EQ(t.rectForIndex(1000), RectF());
}

TEST(BspTreeTests, a_whole_page_query_over_33_items_returns_each_once)
{
    PageItems f;
    BspTree t;
    t.initialize(RectF(0, 0, 210, 297), 33);
    EXPECT_EQ(t.nodes().size(), 127u);
    // 33 items at depth 6 give 2^6 = 64 leaves.
    EXPECT_EQ(t.leaves().size(), 64u);
    std::vector<EngravingItem*> all;
    // Positions wrap modulo 180 and 260. For example, i = 32 gives x 56, y 148, width 62 and
    // height 12, which crosses several x splits.
    for (int i = 0; i < 33; ++i) {
        // Wide items straddle many leaves; each must still come back once.
        all.push_back(f.make(RectF((i * 13) % 180, (i * 29) % 260, 30 + i, 12)));
        t.insert(all.back());
    }
    const std::vector<EngravingItem*> found = t.items(RectF(0, 0, 210, 297));
    EXPECT_EQ(found.size(), 33u);
    EXPECT_EQ(std::set<EngravingItem*>(found.begin(), found.end()), std::set<EngravingItem*>(all.begin(), all.end()));
    for (const EngravingItem* e : all) {
        EXPECT_FALSE(e->visitMark());
    }
}

TEST(BspTreeTests, an_item_with_an_unfinished_layout_is_indexed_at_the_origin)
{
    PageItems f;
    EngravingItem* broken = f.make(RectF(0, 0, 5, 5));
    // A NaN x and an infinite y leave no usable position. insert still files the item, and the
    // query at the origin meets its 5x5 bbox.
    broken->mutldata()->setPos(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    BspTree t;
    t.initialize(RectF(0, 0, 100, 200), 1);
    t.insert(broken);
    EXPECT_EQ(t.items(RectF(0, 0, 6, 6)), std::vector<EngravingItem*> { broken });
}
