/*
 * Implements a fixed-depth binary space partition over a page. initialize lays out a complete tree
 * in flat arrays, where node i has children 2i+1 and 2i+2, split nodes alternate between halving
 * height and width, and each leaf owns an item list. insert and remove walk every leaf the item's
 * page rectangle reaches and let a visitor edit that list, so one item can sit in several leaves.
 * Queries gather leaf contents with each item's visit mark to skip duplicates, then reset the mark
 * and filter by exact geometry. Removal only reaches the leaves of the item's current rectangle.
 */
#include "bsp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "global/log.h"

#include "engravingitem.h"

using orva::PointF;
using orva::RectF;

namespace tes::engraving {
namespace {
// The item's bounding box in page coordinates; a coordinate that is not finite reads as 0.
RectF bspPageRect(const EngravingItem* item)
{
    // MAYBE_NOTINITED reads the box even before layout has set it; non-finite parts become 0 so
    // NaN never steers the walk.
    const RectF r = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(item->pagePos());
    return RectF(orva::finiteOrZero(r.x()), orva::finiteOrZero(r.y()), orva::finiteOrZero(r.width()),
                 orva::finiteOrZero(r.height()));
}
}

void RemoveItemBspTreeVisitor::visit(std::vector<EngravingItem*>* items)
{
    // The erase-remove idiom drops every copy of the item from this one leaf list.
    items->erase(std::remove(items->begin(), items->end(), item), items->end());
}

void FindItemBspTreeVisitor::visit(std::vector<EngravingItem*>* items)
{
    for (EngravingItem* e : *items) {
        // The mark stays set until items() clears it, so a later leaf holding the same item skips
        // it.
        if (!e->visitMark()) {
            e->setVisitMark(true);
            foundItems.push_back(e);
        }
    }
}

void BspTree::initialize(const RectF& rect, int n)
{
    // Depth is ceil(log2 n), but at least 5, or 0 when n is below 1. For n = 100, log2 gives 6.64,
    // so depth 7; for n = 10 it gives 3.32, so ceil 4, which is raised to 5.
    m_depth = n < 1 ? 0 : std::max(5, static_cast<int>(std::ceil(std::log(double(n)) / std::log(2.0))));
    m_rect = rect;
    m_leafCount = 0;
    // A complete tree of depth d has 2^(d+1)-1 nodes and 2^d leaves; depth 5 gives 63 nodes and 32
    // leaves.
    m_nodes.assign((size_t(1) << (m_depth + 1)) - 1, Node());
    m_leaves.assign(size_t(1) << m_depth, std::vector<EngravingItem*>());
    // The root splits on y at the middle of the region; the recursion below sets the types and
    // offsets of all other nodes.
    m_nodes[0].type = NodeType::SplitY;
    m_nodes[0].offset = orva::finiteOrZero(rect.top() + rect.height() / 2);
    initialize(rect, m_depth, 0);
}

void BspTree::initialize(const RectF& rect, int depth, int index)
{
    Node& node = m_nodes[static_cast<size_t>(index)];
    // Leaves are numbered in the order the recursion reaches them, first child before second, and
    // that number indexes m_leaves.
    if (depth == 0) {
        node.type = NodeType::Leaf;
        node.leafIndex = m_leafCount++;
        return;
    }
    const double x = rect.left();
    const double y = rect.top();
    const double w = rect.width();
    const double h = rect.height();
    RectF first;
    RectF second;
    NodeType childType = NodeType::SplitY;
    // A SplitY node halves the height and gets SplitX children; a SplitX node halves the width and
    // gets SplitY children. The second half takes h - h/2 so the two halves cover the parent
    // exactly.
    if (node.type == NodeType::SplitY) {
        first = RectF(x, y, w, h / 2);
        second = RectF(x, y + h / 2, w, h - h / 2);
        childType = NodeType::SplitX;
    } else {
        first = RectF(x, y, w / 2, h);
        second = RectF(x + w / 2, y, w - w / 2, h);
        childType = NodeType::SplitY;
    }
    const int c1 = 2 * index + 1;
    const int c2 = 2 * index + 2;
    for (const auto& [ci, r] : { std::pair<int, RectF>(c1, first), std::pair<int, RectF>(c2, second) }) {
        Node& child = m_nodes[static_cast<size_t>(ci)];
        child.type = childType;
        // Each child's offset is the middle of its own rectangle along the axis that child splits.
        child.offset = childType == NodeType::SplitX ? orva::finiteOrZero(r.left() + r.width() / 2)
                       : orva::finiteOrZero(r.top() + r.height() / 2);
    }
    initialize(first, depth - 1, c1);
    initialize(second, depth - 1, c2);
}

void BspTree::clear()
{
    m_leafCount = 0;
    // Swapping with empty vectors releases their storage; afterwards every walk returns at once
    // because m_nodes is empty.
    std::vector<Node>().swap(m_nodes);
    std::vector<std::vector<EngravingItem*> >().swap(m_leaves);
}

void BspTree::insert(EngravingItem* item)
{
    InsertItemBspTreeVisitor visitor;
    visitor.item = item;
    climbTree(&visitor, bspPageRect(item));
}

void BspTree::remove(EngravingItem* item)
{
    RemoveItemBspTreeVisitor visitor;
    visitor.item = item;
    climbTree(&visitor, bspPageRect(item));
}

std::vector<EngravingItem*> BspTree::items(const RectF& rect)
{
    FindItemBspTreeVisitor visitor;
    climbTree(&visitor, rect);
    std::vector<EngravingItem*> result;
    result.reserve(visitor.foundItems.size());
    for (EngravingItem* e : visitor.foundItems) {
        e->setVisitMark(false);
        // Leaves cover more than the query, so each found item is checked against its own page
        // rectangle. The visit mark is reset on every found item, including rejected ones.
        if (bspPageRect(e).intersects(rect)) {
            result.push_back(e);
        }
    }
    return result;
}

std::vector<EngravingItem*> BspTree::items(const PointF& pos)
{
    FindItemBspTreeVisitor visitor;
    climbTree(&visitor, pos);
    std::vector<EngravingItem*> result;
    for (EngravingItem* e : visitor.foundItems) {
        e->setVisitMark(false);
        // contains() decides the hit, so an item is returned only when its own shape covers the
        // point, not merely its leaf.
        if (e->contains(pos)) {
            result.push_back(e);
        }
    }
    return result;
}

EngravingItem* BspTree::nearestNeighbor(const PointF& pos) const
{
    EngravingItem* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    // Before initialize, or after clear, there are no nodes and the result is null.
    if (!m_nodes.empty()) {
        nearestNeighbor(pos, 0, best, bestDistance);
    }
    return best;
}

void BspTree::nearestNeighbor(const PointF& pos, int index, EngravingItem*& best, double& bestDistance) const
{
    const Node& node = m_nodes[static_cast<size_t>(index)];
    if (node.type == NodeType::Leaf) {
        for (EngravingItem* e : m_leaves[static_cast<size_t>(node.leafIndex)]) {
            const PointF c = bspPageRect(e).center();
            // Distance is Euclidean from the point to the centre of the item's page rectangle.
            const double d = std::hypot(c.x() - pos.x(), c.y() - pos.y());
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        return;
    }
    const double c = node.type == NodeType::SplitY ? pos.y() : pos.x();
    const int nearSide = c < node.offset ? 2 * index + 1 : 2 * index + 2;
    const int farSide = c < node.offset ? 2 * index + 2 : 2 * index + 1;
    nearestNeighbor(pos, nearSide, best, bestDistance);
    if (bestDistance > std::abs(c - node.offset)) {
        nearestNeighbor(pos, farSide, best, bestDistance);
    }
}

void BspTree::climbTree(BspTreeVisitor* visitor, const PointF& pos, int index)
{
    if (m_nodes.empty()) {
        return;
    }
    while (true) {
        const Node& node = m_nodes[static_cast<size_t>(index)];
        switch (node.type) {
        case NodeType::SplitY:
            // A point exactly on the split offset goes to the second child.
            index = pos.y() < node.offset ? 2 * index + 1 : 2 * index + 2;
            break;
        case NodeType::SplitX:
            index = pos.x() < node.offset ? 2 * index + 1 : 2 * index + 2;
            break;
        case NodeType::Leaf:
            visitor->visit(&m_leaves[static_cast<size_t>(node.leafIndex)]);
            return;
        }
    }
}

void BspTree::climbTree(BspTreeVisitor* visitor, const RectF& rect, int index)
{
    if (m_nodes.empty()) {
        return;
    }
    while (true) {
        const Node& node = m_nodes[static_cast<size_t>(index)];
        if (node.type == NodeType::Leaf) {
            visitor->visit(&m_leaves[static_cast<size_t>(node.leafIndex)]);
            return;
        }
        const bool splitY = node.type == NodeType::SplitY;
        const double nearEdge = splitY ? rect.top() : rect.left();
        const double extent = splitY ? rect.height() : rect.width();
        // A rectangle that starts before the split visits the first child, and stops there only if
        // it also ends before the split; otherwise the loop goes on into the second child. With
        // offset 50, top 40 and height 20, both children are visited.
        if (nearEdge < node.offset) {
            climbTree(visitor, rect, 2 * index + 1);
            if (nearEdge + extent < node.offset) {
                return;
            }
        }
        index = 2 * index + 2;
    }
}

RectF BspTree::rectForIndex(int index) const
{
    if (index < 1) {
        return m_rect;
    }
    // Odd indices are first children; index 5 and index 6 both have parent 2.
    const int parent = (index & 1) ? (index - 1) / 2 : (index - 2) / 2;
    ON_ASSERT_FAILED(static_cast<size_t>(parent) < m_nodes.size()) {
        return RectF();
    }
    const RectF r = rectForIndex(parent);
    const Node& p = m_nodes[static_cast<size_t>(parent)];
    // A first child ends at the parent's offset and a second child starts there; index 0 returns
    // the whole region.
    if (p.type == NodeType::SplitY) {
        if (index & 1) {
            return RectF(r.left(), r.top(), r.width(), p.offset - r.top());
        }
        return RectF(r.left(), p.offset, r.width(), r.height() - (p.offset - r.top()));
    }
    if (index & 1) {
        return RectF(r.left(), r.top(), p.offset - r.left(), r.height());
    }
    return RectF(p.offset, r.top(), r.width() - (p.offset - r.left()), r.height());
}
}
