/*
 * Tests how autoplace moves staff texts, dynamics and expressions clear of a system staff's
 * skylines, and what it does with offsets the user dragged. The fixture builds a piano score and
 * hangs its first measure in a page and system of its own. Each test makes items on that measure's
 * first chord-rest segment, fills the north or south skyline of staff 0 by hand, runs one
 * autoplace call, and compares the placed box with the obstacle edge plus the item's minimum
 * distance. Drags go in through setOffsetChanged and are then resolved by rebaseOffset or by the
 * next autoplace pass.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/style/style.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/timesig.h"
#include "engraving/rendering/score/autoplace.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// One measure of a piano score put into a system of its own, with staff texts made on
// its first chord-rest segment; the skylines start empty.
class AutoplaceTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 2;
        spec.titleFrame = false;
        m_score = PianoScoreBuilder::build(spec);
        m_page = Factory::createPage(m_score->rootItem(), false);
        m_system = Factory::createSystem(m_page, false);
        // Gives the system one staff per score staff, so that system staff 0, read by north() and
        // south(), exists.
        m_system->adjustStavesNumber(m_score->nstaves());
        m_measure = m_score->firstMeasure();
        m_measure->setParent(m_system);
        m_system->appendMeasure(m_measure);
        m_segment = m_measure->first(SegmentType::ChordRest);
        m_sp = m_score->style().spatium();
    }

    // Test-made items are deleted first; the measure is unhooked from the system before the system
    // is deleted and is left to the score, which is released last.
    void TearDown() override
    {
        for (EngravingItem* e : m_items) {
            delete e;
        }
        m_measure->setParent(nullptr);
        m_system->removeMeasure(m_measure);
        delete m_system;
        delete m_page;
        m_score.reset();
    }

    // Makes a staff text on track 0 of seg, or of m_segment when seg is null, with the given box,
    // placed above or below, and records it in m_items for deletion in TearDown.
    StaffText* staffText(const RectF& box, bool above = true, Segment* seg = nullptr)
    {
        StaffText* t = Factory::createStaffText(seg ? seg : m_segment, TextStyleType::STAFF, false);
        t->setParent(seg ? seg : m_segment);
        t->setTrack(0);
        t->setProperty(Pid::PLACEMENT, PropertyValue(above ? PlacementV::ABOVE : PlacementV::BELOW));
        // Position zero, so placed() is the box shifted only by the segment's system position.
        t->mutldata()->setPos(PointF());
        t->mutldata()->setBbox(box);
        m_items.push_back(t);
        return t;
    }

    // Tests add ShapeElements with no item to these lines to stand for things already laid out on
    // the staff.
    SkylineLine& north() { return m_system->staff(0)->skyline().north(); }
    SkylineLine& south() { return m_system->staff(0)->skyline().south(); }
    // In spaces, as the property stores it; tests multiply by m_sp to get a length.
    double minDistanceOf(const EngravingItem* e) const { return e->getProperty(Pid::MIN_DISTANCE).value<Spatium>().val(); }
    //! The item's outline as autoplace sees it, in system coordinates.
    RectF placed(const EngravingItem* e) const { return e->ldata()->bbox().translated(e->systemPos()); }

    std::unique_ptr<MasterScore> m_score;
    Page* m_page = nullptr;
    System* m_system = nullptr;
    Measure* m_measure = nullptr;
    Segment* m_segment = nullptr;
    double m_sp = 0.0;
    // Items a test creates, deleted in TearDown; key and time signatures taken from the score are
    // not put here.
    std::vector<EngravingItem*> m_items;
};
}

TEST_F(AutoplaceTests, item_above_clears_the_skyline_by_its_minimum_distance)
{
    // Something already reaches 3 spaces above the staff.
    north().add(ShapeElement(RectF(-m_sp, -3.0 * m_sp, 10.0 * m_sp, 3.0 * m_sp), nullptr));

    // The box runs from one space above the staff top down to it, so it starts inside the
    // obstacle.
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    const double md = minDistanceOf(t) * m_sp;
    // The obstacle's top is at -3 spaces, so the text's bottom must land at -3 * sp - md, and no
    // pending drag is left behind.
    Autoplace::autoplaceSegmentElement(t, t->mutldata(), true, true);

    EXPECT_NEAR(placed(t).bottom(), -3.0 * m_sp - md, 1e-6);
    EXPECT_FALSE(t->ldata()->isSkipDraw());
    EXPECT_EQ(t->ldata()->offsetChanged(), 0);
}

TEST_F(AutoplaceTests, second_text_stacks_outside_the_first)
{
    // A zero-height obstacle along the staff's top line, 10 spaces long.
    north().add(ShapeElement(RectF(0.0, 0.0, 10.0 * m_sp, 0.0), nullptr));
    StaffText* first = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    StaffText* second = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    // The first call's second flag is true, so the first text joins the north skyline and becomes
    // the obstacle the second one meets.
    Autoplace::autoplaceSegmentElement(first, first->mutldata(), true, true);
    Autoplace::autoplaceSegmentElement(second, second->mutldata(), true, true);

    const double md = minDistanceOf(second) * m_sp;
    EXPECT_NEAR(placed(second).bottom(), placed(first).top() - md, 1e-6);
}

TEST_F(AutoplaceTests, item_below_is_pushed_down_and_not_added_without_request)
{
    const double staffBottom = 4.0 * m_sp;
    // The south skyline reaches 2 spaces below a staff bottom taken as 4 spaces down.
    south().add(ShapeElement(RectF(0.0, staffBottom, 10.0 * m_sp, 2.0 * m_sp), nullptr));
    StaffText* t = staffText(RectF(0.0, 0.0, 4.0 * m_sp, m_sp), false);
    const size_t before = south().elements().size();
    // Both flags false: the below-staff case, with the text placed but not added to the skyline,
    // so the element count stays the same.
    Autoplace::autoplaceSegmentElement(t, t->mutldata(), false, false);

    // 4 spaces of staff, 2 of obstacle, then the minimum distance: top = 6 * sp + md.
    EXPECT_NEAR(placed(t).top(), staffBottom + 2.0 * m_sp + minDistanceOf(t) * m_sp, 1e-6);
    EXPECT_EQ(south().elements().size(), before);
}

TEST_F(AutoplaceTests, item_without_segment_ancestor_is_not_moved)
{
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    // With a measure as parent there is no segment ancestor, so the overlapping obstacle added
    // below does not move the text.
    t->setParent(m_measure);
    north().add(ShapeElement(RectF(0.0, -3.0 * m_sp, 10.0 * m_sp, 3.0 * m_sp), nullptr));
    Autoplace::autoplaceSegmentElement(t, t->mutldata(), true, true);
    EXPECT_DOUBLE_EQ(t->ldata()->pos().y(), 0.0);
}

TEST_F(AutoplaceTests, item_dragged_into_the_staff_stays_where_it_was_put)
{
    north().add(ShapeElement(RectF(0.0, -3.0 * m_sp, 10.0 * m_sp, 3.0 * m_sp), nullptr));
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    // A relative drag of two spaces down: the text now lies inside the staff.
    Autoplace::setOffsetChanged(t, t->mutldata(), true, false, PointF(0.0, 2.0 * m_sp));
    Autoplace::autoplaceSegmentElement(t, t->mutldata(), true, true);

    // A minimum distance of -999 spaces lets the text overlap the obstacle, so position stays zero
    // and the pending drag is cleared.
    EXPECT_DOUBLE_EQ(minDistanceOf(t), -999.0);
    EXPECT_DOUBLE_EQ(t->ldata()->pos().y(), 0.0);
    EXPECT_EQ(t->ldata()->offsetChanged(), 0);
}

TEST_F(AutoplaceTests, text_dragged_below_the_staff_flips_its_placement)
{
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    // The drag goes three spaces past the staff bottom, for example 7 spaces when the staff is 4
    // high.
    const double staffHeight = m_score->staff(0)->staffHeight(t->tick());
    const double dy = staffHeight + 3.0 * m_sp;
    const double offsetBefore = t->offset().y();
    Autoplace::setOffsetChanged(t, t->mutldata(), true, false, PointF(0.0, dy));
    // rebaseOffset takes the whole move, flips the text below and measures its offset from the
    // staff bottom: the offset grows by dy - staffHeight (3 spaces in the example), and the layout
    // position becomes the staff height.
    const double rest = Autoplace::rebaseOffset(t, t->mutldata(), true);

    EXPECT_DOUBLE_EQ(rest, 0.0);
    EXPECT_TRUE(t->placeBelow());
    EXPECT_NEAR(t->offset().y(), offsetBefore + dy - staffHeight, 1e-9);
    EXPECT_NEAR(t->ldata()->pos().y(), staffHeight, 1e-9);
}

// A move the user made, absolute or relative, drops the minimum distance an earlier move had
// left: autoplace works out a new one from where the item now stands.
TEST_F(AutoplaceTests, manual_move_starts_again_from_the_default_minimum_distance)
{
    struct Case {
        const char* what;
        bool absolute;
        // Absolute moves leave nothing over; a relative move of one space up leaves -1 space to be
        // handled.
        double expectedRest;    // in spaces: the part of the move still to be handled
    };
    const Case cases[] = {
        { "absolute", true, 0.0 },
        { "relative", false, -1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
        const double defaultMd = minDistanceOf(t);
        // Raised 3 spaces above the style default and marked unstyled, like a minimum distance
        // left by an earlier move.
        t->setProperty(Pid::MIN_DISTANCE, PropertyValue(Spatium(defaultMd + 3.0)));
        t->setPropertyFlags(Pid::MIN_DISTANCE, PropertyFlags::UNSTYLED);
        Autoplace::setOffsetChanged(t, t->mutldata(), true, c.absolute, PointF(0.0, -m_sp));
        // Either kind of move must put the style default back.
        const double rest = Autoplace::rebaseOffset(t, t->mutldata(), true);

        EXPECT_NEAR(rest, c.expectedRest * m_sp, 1e-9);
        EXPECT_DOUBLE_EQ(minDistanceOf(t), defaultMd);
    }
}

// A measure text on a hidden staff takes a pending absolute move into its offset once: the
// next layout finds nothing pending and leaves the offset alone.
TEST_F(AutoplaceTests, measure_text_on_a_hidden_staff_takes_a_move_once)
{
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    t->setParent(m_measure);
    // No track means no staff to place against, so the text is treated as hidden.
    t->setTrack(orva::nidx);
    const double offsetBefore = t->offset().y();
    Autoplace::setOffsetChanged(t, t->mutldata(), true, true, PointF(0.0, -m_sp));
    // Two passes: the first takes the one-space absolute move into the offset and clears the
    // pending flag, and the second must find nothing to add again.
    for (int layout = 0; layout < 2; ++layout) {
        Autoplace::autoplaceMeasureElement(t, t->mutldata(), true, true);
    }

    EXPECT_TRUE(t->ldata()->isSkipDraw());
    EXPECT_EQ(t->ldata()->offsetChanged(), 0);
    // Offset moved by exactly one space up, not two.
    EXPECT_NEAR(t->offset().y(), offsetBefore - m_sp, 1e-9);
}

TEST_F(AutoplaceTests, item_on_a_hidden_staff_is_skipped_and_unselectable)
{
    StaffText* t = staffText(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
    // With no track the text has no visible staff, so autoplace skips drawing it and makes it
    // unselectable.
    t->setTrack(orva::nidx);
    Autoplace::autoplaceSegmentElement(t, t->mutldata(), true, true);
    EXPECT_TRUE(t->ldata()->isSkipDraw());
    EXPECT_TRUE(t->flag(ElementFlag::NOT_SELECTABLE));
}

TEST_F(AutoplaceTests, obstacles_are_ignored_by_item_kind)
{
    Segment* other = m_measure->first(SegmentType::ChordRest)->next(SegmentType::ChordRest);
    ASSERT_TRUE(other);
    Segment* keySeg = m_measure->first(SegmentType::KeySig);
    Segment* timeSeg = m_measure->first(SegmentType::TimeSig);
    ASSERT_TRUE(keySeg && timeSeg);

    Dynamic* dyn = Factory::createDynamic(m_segment, false);
    dyn->setParent(m_segment);
    Expression* expr = Factory::createExpression(m_segment, false);
    expr->setParent(m_segment);
    Expression* exprElsewhere = Factory::createExpression(other, false);
    exprElsewhere->setParent(other);
    StaffText* text1 = staffText(RectF());
    StaffText* text2 = staffText(RectF());
    // element(0) is the track-0 signature of each segment; these belong to the score and are not
    // deleted by the fixture.
    TimeSig* ts = static_cast<TimeSig*>(timeSeg->element(0));
    KeySig* ks = static_cast<KeySig*>(keySeg->element(0));
    // text1 and text2 are already in m_items through staffText.
    m_items.insert(m_items.end(), { dyn, expr, exprElsewhere });

    struct Case {
        const char* what;
        const EngravingItem* placing;
        const EngravingItem* inSkyline;
        bool ignored;
    };
    const Case cases[] = {
        { "itself", text1, text1, true },
        { "time signature avoids key signatures", ts, ks, false },
        { "time signature ignores staff texts", ts, text1, true },
        { "staff texts stack", text1, text2, false },
        { "dynamic and expression in one segment", dyn, expr, true },
        { "dynamic and expression in different segments", dyn, exprElsewhere, false },
        { "text and dynamic", text1, dyn, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Autoplace::itemsShouldIgnoreEachOther(c.placing, c.inSkyline), c.ignored);
    }
}

// Dynamics and expressions of one segment may stand where the other is only when they are one
// chain (the expression snapped to its dynamic); another voice's dynamic or expression of the
// same beat is an obstacle, so the expression stacks outside it instead of being drawn over it.
TEST_F(AutoplaceTests, expression_stacks_on_another_voices_dynamic_of_its_beat)
{
    struct Case {
        const char* what;
        ElementType inSkyline;
        track_idx_t track;
        bool snapped;
        bool stacks;
    };
    const Case cases[] = {
        { "its own dynamic, snapped to it", ElementType::DYNAMIC, 0, true, false },
        { "another voice's dynamic", ElementType::DYNAMIC, 1, false, true },
        { "another voice's expression", ElementType::EXPRESSION, 1, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so only that case's obstacle is in the skyline.
        north().clear();
        EngravingItem* obstacle = c.inSkyline == ElementType::DYNAMIC
                                  ? static_cast<EngravingItem*>(Factory::createDynamic(m_segment, false))
                                  : static_cast<EngravingItem*>(Factory::createExpression(m_segment, false));
        obstacle->setParent(m_segment);
        obstacle->setTrack(c.track);
        m_items.push_back(obstacle);

        Expression* expr = Factory::createExpression(m_segment, false);
        expr->setParent(m_segment);
        expr->setTrack(0);
        expr->setProperty(Pid::PLACEMENT, PropertyValue(PlacementV::ABOVE));
        m_items.push_back(expr);
        expr->mutldata()->setPos(PointF());
        expr->mutldata()->setBbox(RectF(0.0, -m_sp, 4.0 * m_sp, m_sp));
        if (c.snapped) {
            // Links the expression to the obstacle as the item snapped before it, so the two count
            // as one chain.
            expr->mutldata()->connectItemSnappedBefore(obstacle);
        }
        // The obstacle covers the expression's left part and reaches a space above it.
        const RectF before = placed(expr);
        // The obstacle starts a space left of the expression and a space above its top: with the
        // expression from -1 to 0 spaces, the obstacle spans -2 to 0.
        const RectF obstacleBox(before.left() - m_sp, before.top() - m_sp, 3.0 * m_sp, 2.0 * m_sp);
        north().add(ShapeElement(obstacleBox, obstacle));
        // Placed above without being added, so only the obstacle decides the result.
        Autoplace::autoplaceSegmentElement(expr, expr->mutldata(), true, false);

        if (c.stacks) {
            // Stacking puts the bottom at -2 * sp - md; otherwise the expression keeps its
            // starting bottom of 0.
            EXPECT_NEAR(placed(expr).bottom(), obstacleBox.top() - minDistanceOf(expr) * m_sp, 1e-6);
        } else {
            EXPECT_NEAR(placed(expr).bottom(), before.bottom(), 1e-6);
        }
        // Unlinked before the next case, so no link is left from this case's expression to its
        // obstacle.
        expr->mutldata()->disconnectItemSnappedBefore();
    }
}
