// Voices of a measure made on request: a first voice gets one rest of the measure's length.

#include <gtest/gtest.h>

#include "engraving/dom/slur.h"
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

TEST_F(MeasureVoicesTests, exchanging_voices_moves_the_slurs_that_belong_to_the_measure)
{
    build({ 1 }, 3);
    for (int m = 0; m < 3; ++m) {
        for (int beat = 0; beat < 4; ++beat) {
            addChord(crSegment(m, beat), 1, Fraction(1, 4), 1);
        }
    }
    auto slur = [this](int m1, int b1, int m2, int b2) {
        Slur* s = Factory::createSlur(score->rootItem()->dummy());
        s->setTrack(0);
        s->setTrack2(0);
        s->setTick(crSegment(m1, b1)->tick());
        s->setTicks(crSegment(m2, b2)->tick() - crSegment(m1, b1)->tick());
        s->setStartElement(cr(m1, b1, 0));
        s->setEndElement(cr(m2, b2, 0));
        score->addSpanner(s, false);
        return s;
    };
    Slur* inside = slur(1, 0, 1, 2);
    Slur* incoming = slur(0, 2, 1, 1);
    Slur* outgoing = slur(1, 3, 2, 0);

    measure(1)->exchangeVoice(0, 1, 0);

    struct Case {
        const char* what;
        const Slur* slur;
        track_idx_t track;
        track_idx_t track2;
    };
    for (const Case& c : { Case { "inside", inside, 1, 1 }, Case { "from an earlier measure", incoming, 0, 1 },
                           Case { "to a later measure", outgoing, 1, 0 } }) {
        EXPECT_EQ(c.slur->track(), c.track) << c.what;
        EXPECT_EQ(c.slur->track2(), c.track2) << c.what;
    }
}
