/*
 * Tests how a palm mute line writes channel switches into its staff's per-voice channel list. The
 * fixture builds a one-part score and makes sure its instrument has channels named normal, harmony
 * and palmmute. It records the palm mute channel's index and spans a PalmMute on track 0 between
 * two chord/rests. Each test then calls setChannel and reads the list back.
 */
#include <gtest/gtest.h>

#include "engraving/dom/instrument.h"
#include "engraving/dom/palmmute.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

class PalmMuteChannel : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 1);
        Instrument* instr = score->parts().front()->instrument();
        // Only missing names are appended, so a channel that already exists keeps its index and no
        // name is listed twice.
        for (const char* name : { "normal", "harmony", "palmmute" }) {
            if (instr->channelIdx(orva::String::fromAscii(name)) < 0) {
                InstrChannel* c = new InstrChannel();
                c->setName(orva::String::fromAscii(name));
                instr->appendChannel(c);
            }
        }
        palmMuteChannel = instr->channelIdx(u"palmmute");
        pm = std::make_unique<PalmMute>(score->rootItem()->dummy());
        pm->setTrack(0);
        pm->setStartElement(cr(0, 1, 0));
        pm->setEndElement(cr(0, 2, 0));
    }

    void TearDown() override { pm.reset(); }

    std::unique_ptr<PalmMute> pm;
    int palmMuteChannel = -1;
};

TEST_F(PalmMuteChannel, the_voice_switches_to_palm_mute_for_the_line_and_back_after_it)
{
    ASSERT_GT(palmMuteChannel, 0);
    Staff* st = score->staff(0);
    // A switch already at the line's end stays as it is.
    st->channelList(0).emplace(1440, 1);
    pm->setChannel();
    const std::map<int, int>& channels = st->channelList(0);
    // The switch is expected at tick 480, where the line starts. Voice 1's list stays empty
    // because the line is on track 0.
    ASSERT_TRUE(channels.count(480));
    EXPECT_EQ(channels.at(480), palmMuteChannel);
    EXPECT_EQ(channels.at(1440), 1);
    EXPECT_TRUE(score->staff(0)->channelList(1).empty());
}

TEST_F(PalmMuteChannel, a_line_without_an_end_chord_switches_nothing)
{
    // Without an end element, setChannel writes no entry at all, not even the switch at the start.
    pm->setEndElement(nullptr);
    pm->setChannel();
    EXPECT_TRUE(score->staff(0)->channelList(0).empty());
}
