// Tuplet numbers and the guards of the rhythmic centre.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/style/style.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rendering/score/tlayout_chords.h"
#include "engraving/rendering/score/tupletlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

TEST(TupletNumberTests, number_text_by_type_and_symbols)
{
    struct Case {
        TupletNumberType type;
        int actual;
        int normal;
        bool symbols;
        const char16_t* expected;
    };
    const Case cases[] = {
        { TupletNumberType::SHOW_NUMBER, 3, 2, false, u"3" },
        { TupletNumberType::SHOW_RELATION, 3, 2, false, u"3:2" },
        { TupletNumberType::SHOW_RELATION, 3, 2, true, u"<sym>tuplet3</sym><sym>tupletColon</sym><sym>tuplet2</sym>" },
        { TupletNumberType::SHOW_NUMBER, 12, 8, true, u"<sym>tuplet1</sym><sym>tuplet2</sym>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orva::String(c.expected).toStdString());
        EXPECT_EQ(TupletLayout::numberText(int(c.type), c.actual, c.normal, c.symbols), orva::String(c.expected));
    }
}

class TupletCentreTests : public tes::engraving::tests::ItemTestScoreFixture
{
};

TEST_F(TupletCentreTests, centre_tick_of_a_triplet_and_of_a_broken_ratio)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    t->setTick(Fraction(1, 4));
    t->setBaseLen(TDuration(DurationType::V_EIGHTH));
    t->setRatio(Fraction(3, 2));
    // Three triplet eighths from 1/4: the middle one starts a third of a quarter later.
    EXPECT_EQ(TupletLayout::centerTick(t.get()), Fraction(1, 4) + Fraction(1, 12));

    // A ratio with a zero part has no centre to find: the tuplet's own start, nothing divided.
    t->setRatio(Fraction(0, 2));
    EXPECT_EQ(TupletLayout::centerTick(t.get()), Fraction(1, 4));
}

TEST_F(TupletCentreTests, ratio_numbered_with_symbols_and_removed_without_text)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    t->setRatio(Fraction(3, 2));
    t->setNumberType(TupletNumberType::SHOW_RELATION);
    score->style().set(Sid::tupletUseSymbols, true);
    rendering::score::LayoutContext ctx(score.get());

    TupletLayout::createNumber(t.get(), ctx);
    ASSERT_TRUE(t->number());
    EXPECT_EQ(t->number()->xmlText(), orva::String(u"<sym>tuplet3</sym><sym>tupletColon</sym><sym>tuplet2</sym>"));

    t->setNumberType(TupletNumberType::NO_TEXT);
    TupletLayout::createNumber(t.get(), ctx);
    EXPECT_FALSE(t->number());
}

// A bracket is a chain of small rectangles along its stretches, each as tall as the hook
// less the stretch's rise per rectangle; stretches that run left add nothing.
TEST_F(TupletCentreTests, tuplet_shape_follows_the_bracket_stretches)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    const double sp = t->spatium();
    const double hook = score->style().valueMM(Sid::tupletBracketHookHeight);
    Tuplet::LayoutData* ld = t->mutldata();

    t->setHasBracket(false);
    TLayout::fillTupletShape(t.get(), ld);
    EXPECT_TRUE(ld->shape().empty());

    // Up: hook at P0, a level top line of one space from P1 to P2, back down at P3.
    t->setHasBracket(true);
    t->setIsUp(true);
    orva::PointF* l = t->leftBracket();
    l[0] = orva::PointF(0.0, hook);
    l[1] = orva::PointF(0.0, 0.0);
    l[2] = orva::PointF(sp, 0.0);
    l[3] = orva::PointF(sp, hook);
    TLayout::fillTupletShape(t.get(), ld);
    const Shape level = ld->shape();
    ASSERT_EQ(level.size(), 2u);
    for (const ShapeElement& e : level.elements()) {
        EXPECT_NEAR(e.width(), sp / 2, 1e-9);
        EXPECT_NEAR(e.height(), hook, 1e-9);
        EXPECT_NEAR(e.top(), 0.0, 1e-9);
        EXPECT_EQ(e.item(), t.get());
    }

    // A rising top line: each rectangle starts at the line and is shortened by the rise.
    l[2] = orva::PointF(sp, -sp);
    TLayout::fillTupletShape(t.get(), ld);
    const Shape rising = ld->shape();
    ASSERT_EQ(rising.size(), 2u);
    EXPECT_NEAR(rising.elements()[0].top(), -sp / 2, 1e-9);
    EXPECT_NEAR(rising.elements()[0].height(), hook + sp / 2, 1e-9);

    // Running left, then straight down: nothing.
    l[2] = orva::PointF(-sp, 0.0);
    l[3] = orva::PointF(-sp, hook);
    TLayout::fillTupletShape(t.get(), ld);
    EXPECT_TRUE(ld->shape().empty());
}
