// Voices of a measure made on request: a first voice gets one rest of the measure's length.

#include <gtest/gtest.h>

#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class MeasureVoicesTests : public ScoreOpsFixture
{
};
}

TEST_F(MeasureVoicesTests, creating_a_first_voice_writes_one_measure_rest_and_only_once)
{
    build({ 1 }, 0);
    Measure* m = appendMeasure(false);
    score->setUpTempoMap();

    score->startCmd();
    m->createVoice(0);
    score->endCmd();
    ChordRest* cr = m->first(SegmentType::ChordRest)->cr(0);
    ASSERT_TRUE(cr && cr->isRest());
    EXPECT_EQ(cr->durationType().type(), DurationType::V_MEASURE);
    EXPECT_EQ(cr->ticks(), Fraction(1, 1));

    score->startCmd();
    m->createVoice(0);
    score->endCmd();
    EXPECT_EQ(m->first(SegmentType::ChordRest)->cr(0), cr) << "a voice that exists is left alone";

    while (score->undoStack()->canUndo()) {
        score->undoRedo(true, nullptr);
    }
    EXPECT_EQ(m->first(SegmentType::ChordRest)->cr(0), nullptr);
}
