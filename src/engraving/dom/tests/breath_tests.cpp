// Breath marks and caesuras.

#include <gtest/gtest.h>

#include "engraving/dom/breath.h"
#include "engraving/dom/factory.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
class BreathsTests : public tests::ItemTestScoreFixture
{
};
}

TEST_F(BreathsTests, only_caesuras_of_the_list_count_as_caesuras)
{
    // The segment comes from ItemTestScoreFixture. The Breath lives on the stack and is never
    // added to it.
    Breath b(segment);
    const struct {
        SymId sym;
        bool caesura;
    } cases[] = { { SymId::caesura, true }, { SymId::chantCaesura, true }, { SymId::breathMarkTick, false },
                  { SymId::noteheadBlack, false } };
    // Only the two caesura symbols count. A breath tick reports false, and so does a notehead,
    // which is no breath symbol at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sym));
        b.setSymId(c.sym);
        EXPECT_EQ(b.isCaesura(), c.caesura);
    }
}

TEST_F(BreathsTests, a_pause_asks_for_a_tempo_map_and_clears_the_generated_flag)
{
    Breath b(segment);
    b.setGenerated(true);
    // One PAUSE change does three things: it stores the pause, clears the generated flag and marks
    // the score's tempo map for rebuilding.
    EXPECT_TRUE(b.setProperty(Pid::PAUSE, 1.5));
    EXPECT_DOUBLE_EQ(b.pause(), 1.5);
    EXPECT_FALSE(b.generated());
    EXPECT_TRUE(score->needSetUpTempoMap());
    EXPECT_TRUE(b.setProperty(Pid::SYMBOL, static_cast<int>(SymId::caesura)));
    EXPECT_EQ(b.symId(), SymId::caesura);
}

TEST_F(BreathsTests, placement_defaults_follow_the_voice)
{
    Breath b(segment);
    const PlacementV expected[] = { PlacementV::ABOVE, PlacementV::BELOW, PlacementV::ABOVE, PlacementV::BELOW };
    // The default placement alternates by track: even tracks 0 and 2 go above, odd tracks 1 and 3
    // below.
    for (track_idx_t t = 0; t < 4; ++t) {
        b.setTrack(t);
        EXPECT_EQ(b.propertyDefault(Pid::PLACEMENT).value<PlacementV>(), expected[t]);
    }
    std::unique_ptr<Breath> copy(b.clone());
    EXPECT_EQ(copy->symId(), b.symId());
}
