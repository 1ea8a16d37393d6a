// Moving the selection to another voice.

#include <gtest/gtest.h>

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class ScoreVoicesTests : public ScoreOpsFixture
{
};

TEST_F(ScoreVoicesTests, voice_change_leaves_unmovable_items_alone_and_still_schedules_a_full_layout)
{
    build({ 1 }, 1);
    Note* n = note(0, 0, 0);
    score->select(n, SelectType::SINGLE, 0);
    score->changeSelectedElementsVoice(1);

    EXPECT_EQ(n->track(), 0u);
    EXPECT_EQ(cr(0, 0, 1), nullptr);
    EXPECT_TRUE(score->layoutAllRequested());
}
}
