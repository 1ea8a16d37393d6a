// Tuplet numbers and the guards of the rhythmic centre.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/tests/item_testscore.h"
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
