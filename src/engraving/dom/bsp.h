#pragma once

// The spatial index of one page's items: a binary space partition of fixed depth whose
// leaves list the items their page rectangles reach.

#include <cstdint>
#include <vector>

#include "global/allocator.h"
#include "global/types/geometry.h"

namespace tes::engraving {
class EngravingItem;

//! Handed each leaf list a walk reaches.
class BspTreeVisitor
{
public:
    virtual ~BspTreeVisitor() = default;
    virtual void visit(std::vector<EngravingItem*>* items) = 0;
};

class InsertItemBspTreeVisitor : public BspTreeVisitor
{
    OBJECT_ALLOCATOR(engraving, InsertItemBspTreeVisitor)

public:
    EngravingItem* item = nullptr;
    void visit(std::vector<EngravingItem*>* items) override { items->push_back(item); }
};

class RemoveItemBspTreeVisitor : public BspTreeVisitor
{
    OBJECT_ALLOCATOR(engraving, RemoveItemBspTreeVisitor)

public:
    EngravingItem* item = nullptr;
    void visit(std::vector<EngravingItem*>* items) override;
};

//! Collects every item once, however many leaves hold it, through the items' visit mark.
class FindItemBspTreeVisitor : public BspTreeVisitor
{
    OBJECT_ALLOCATOR(engraving, FindItemBspTreeVisitor)

public:
    std::vector<EngravingItem*> foundItems;
    void visit(std::vector<EngravingItem*>* items) override;
};

//! Not owning: the page rebuilds the index when its items change.
class BspTree
{
public:
    enum class NodeType : uint8_t {
        SplitY = 0,
        SplitX = 1,
        Leaf = 2,
    };

    struct Node {
        //! The split coordinate of a split node.
        double offset = 0.0;
        int leafIndex = 0;
        NodeType type = NodeType::Leaf;
    };

    BspTree() = default;

    //! Sized for about n items over the region; drops everything held before.
    void initialize(const orva::RectF& rect, int n);
    void clear();

    void insert(EngravingItem* item);
    void remove(EngravingItem* item);

    //! The items whose page rectangles intersect the rectangle, each once.
    std::vector<EngravingItem*> items(const orva::RectF& rect);
    //! The items under the point, each once.
    std::vector<EngravingItem*> items(const orva::PointF& pos);
    //! The item whose page-rectangle centre is nearest, or null.
    EngravingItem* nearestNeighbor(const orva::PointF& pos) const;

    void climbTree(BspTreeVisitor* visitor, const orva::PointF& pos, int index = 0);
    void climbTree(BspTreeVisitor* visitor, const orva::RectF& rect, int index = 0);
    orva::RectF rectForIndex(int index) const;

    int depth() const { return m_depth; }
    const std::vector<Node>& nodes() const { return m_nodes; }
    const std::vector<std::vector<EngravingItem*> >& leaves() const { return m_leaves; }

private:
    void initialize(const orva::RectF& rect, int depth, int index);
    void nearestNeighbor(const orva::PointF& pos, int index, EngravingItem*& best, double& bestDistance) const;

    int m_depth = 0;
    std::vector<Node> m_nodes;
    std::vector<std::vector<EngravingItem*> > m_leaves;
    int m_leafCount = 0;
    orva::RectF m_rect;
};
}
