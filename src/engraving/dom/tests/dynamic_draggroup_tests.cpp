// Which items move together when dynamics, hairpins and expressions are dragged.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/dynamichairpingroup.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Builds a dynamic and an expression on the fixture's segment, and a hairpin with one segment on
// the dummy system. Each test snaps some of them together, then asks the items which drag group
// will move them.
class DynamicDragGroupsTests : public tests::ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        dynamic = std::make_unique<Dynamic>(segment);
        dynamic->setParent(segment);
        hairpin = std::make_unique<Hairpin>(dummy);
        // The segment is built from the hairpin's pointer. Members are destroyed in reverse order
        // of declaration, so the segment is destroyed before the hairpin.
        hairpinSegment = std::make_unique<HairpinSegment>(hairpin.get(), dummy->system());
        expression = std::make_unique<Expression>(segment);
        expression->setParent(segment);
    }

    IsDraggedPredicate draggedAmong(std::set<const EngravingItem*> items)
    {
        // The set is captured by value, so the predicate stays valid after the call returns. A
        // null item is never counted as dragged.
        return [items](const EngravingItem* e) { return e && items.count(e) > 0; };
    }

    std::unique_ptr<Dynamic> dynamic;
    std::unique_ptr<Hairpin> hairpin;
    std::unique_ptr<HairpinSegment> hairpinSegment;
    std::unique_ptr<Expression> expression;
};
}

TEST_F(DynamicDragGroupsTests, a_dynamic_dragged_with_its_hairpin_is_moved_by_the_hairpin_group)
{
    // Snapping the dynamic before the hairpin segment is what lets each of them find the other.
    hairpinSegment->mutldata()->connectItemSnappedBefore(dynamic.get());
    const IsDraggedPredicate both = draggedAmong({ dynamic.get(), hairpin.get() });

    std::unique_ptr<ElementGroup> own = dynamic->getDragGroup(both);
    ASSERT_TRUE(own);
    // The group exists but is disabled, so the dynamic is not moved a second time when the
    // hairpin's group already moves it.
    EXPECT_FALSE(own->enabled());

    EXPECT_TRUE(HairpinWithDynamicsDragGroup::detectFor(hairpinSegment.get(), true, both));
    // The second argument decides here: with false, detection fails even though both items are
    // dragged.
    EXPECT_FALSE(HairpinWithDynamicsDragGroup::detectFor(hairpinSegment.get(), false, both))
        << "a hairpin across a system break moves by parts";
    // With only the hairpin dragged there is no joint group to detect.
    EXPECT_FALSE(HairpinWithDynamicsDragGroup::detectFor(hairpinSegment.get(), true, draggedAmong({ hairpin.get() })));

    // The hairpin's own group is the one that moves the dynamic its group left behind.
    hairpinSegment->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    // A SINGLE segment gets the joint group. A BEGIN segment gets only its own single-item group,
    // and so does a SINGLE segment dragged without the dynamic.
    EXPECT_TRUE(dynamic_cast<HairpinWithDynamicsDragGroup*>(hairpinSegment->getDragGroup(both).get()));
    hairpinSegment->setSpannerSegmentType(SpannerSegmentType::BEGIN);
    EXPECT_TRUE(dynamic_cast<SingleElementGroup*>(hairpinSegment->getDragGroup(both).get()));
    hairpinSegment->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    EXPECT_TRUE(dynamic_cast<SingleElementGroup*>(hairpinSegment->getDragGroup(draggedAmong({ hairpin.get() })).get()));
}

TEST_F(DynamicDragGroupsTests, a_dynamic_dragged_alone_takes_its_hairpins_along)
{
    hairpinSegment->mutldata()->connectItemSnappedBefore(dynamic.get());
    std::unique_ptr<ElementGroup> g = dynamic->getDragGroup(draggedAmong({ dynamic.get() }));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->enabled());
    // Dragged alone, the dynamic takes the hairpin snapped after it as its right hairpin. Nothing
    // is snapped before it, so the left one is null.
    auto* near = dynamic_cast<DynamicNearHairpinsDragGroup*>(g.get());
    ASSERT_TRUE(near);
    EXPECT_EQ(near->rightHairpin(), hairpin.get());
    EXPECT_EQ(near->leftHairpin(), nullptr);
}

TEST_F(DynamicDragGroupsTests, a_dynamic_and_its_snapped_expression_move_as_one_unless_both_are_dragged)
{
    expression->mutldata()->connectItemSnappedBefore(dynamic.get());
    // Either member of the snapped pair, dragged alone, yields the shared group for both.
    std::unique_ptr<ElementGroup> fromDynamic = dynamic->getDragGroup(draggedAmong({ dynamic.get() }));
    EXPECT_TRUE(dynamic_cast<DynamicExpressionDragGroup*>(fromDynamic.get()));
    std::unique_ptr<ElementGroup> fromExpression = expression->getDragGroup(draggedAmong({ expression.get() }));
    EXPECT_TRUE(dynamic_cast<DynamicExpressionDragGroup*>(fromExpression.get()));

    const IsDraggedPredicate both = draggedAmong({ dynamic.get(), expression.get() });
    // Once both are dragged, each moves by itself, so neither is moved twice.
    EXPECT_TRUE(dynamic_cast<SingleElementGroup*>(dynamic->getDragGroup(both).get()));
    EXPECT_TRUE(dynamic_cast<SingleElementGroup*>(expression->getDragGroup(both).get()));
}
