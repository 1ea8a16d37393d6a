// A multi-measure rest standing in for the measures it covers: the measures it names, the breaks
// and repeat flags that reach through it, and measure insertion in front of it.

#include <gtest/gtest.h>

#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Four measures; a rest made as layout makes it stands for measures 1 and 2, linked in their
// place between measures 0 and 3.
class MultiMeasureRestTests : public ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 4);
        score->setUpTempoMap();
        score->style().set(Sid::createMultiMeasureRests, true);
        rest = Factory::createMeasure(score->rootItem()->dummy()->system());
        rest->setTick(measure(1)->tick());
        rest->setTicks(Fraction(2, 1));
        rest->setMMRestCount(2);
        rest->setPrev(measure(0));
        rest->setNext(measure(3));
        measure(1)->add(rest);
        measure(2)->setMMRestCount(-1);
    }

    void TearDown() override
    {
        // The score deletes a rest that a measure still holds.
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            if (m->mmRest() == rest) {
                return;
            }
        }
        delete rest;
    }

    Measure* rest = nullptr;
};
}

TEST_F(MultiMeasureRestTests, the_rest_names_its_measures_and_takes_breaks_and_repeats_for_them)
{
    Measure* first = measure(1);
    Measure* last = measure(2);
    EXPECT_EQ(rest->mmRestFirst(), first);
    EXPECT_EQ(rest->mmRestLast(), last);
    EXPECT_EQ(first->coveringMMRestOrThis(), rest);
    EXPECT_EQ(last->coveringMMRestOrThis(), rest);
    EXPECT_EQ(rest->index(), 1);

    // A break switched on on the rest goes to the last measure it stands for.
    score->startCmd();
    rest->undoSetBreak(true, LayoutBreakType::LINE);
    score->endCmd();
    EXPECT_TRUE(last->lineBreak());
    bool breakItem = false;
    for (const EngravingItem* e : last->el()) {
        breakItem = breakItem || e->type() == ElementType::LAYOUT_BREAK;
    }
    EXPECT_TRUE(breakItem);

    // A start repeat of a covered measure shows on the rest as well.
    score->startCmd();
    first->undoChangeProperty(Pid::REPEAT_START, true);
    score->endCmd();
    EXPECT_TRUE(first->repeatStart());
    EXPECT_TRUE(rest->repeatStart());
}

TEST_F(MultiMeasureRestTests, a_measure_inserted_before_the_rest_goes_before_its_first_measure)
{
    Measure* first = measure(1);
    score->startCmd();
    MeasureBase* nm = score->insertMeasure(rest, Score::InsertMeasureOptions());
    score->endCmd();
    ASSERT_NE(nm, nullptr);
    EXPECT_EQ(nm->prev(), measure(0));
    EXPECT_EQ(nm->next(), first);
    EXPECT_EQ(nm->tick(), Fraction(1, 1));
    EXPECT_EQ(first->tick(), Fraction(2, 1));
}
