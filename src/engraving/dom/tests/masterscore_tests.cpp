// The master score's shared state: playback links, the command state and the maps.

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "global/types/datetime.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

// The test calls setPlaybackScore four times: a first time to build the links, again with the same
// score, with null, and with a channel whose mapping number has no entry.
TEST(MasterScoreTests, playback_score_links_each_channel_to_its_mapping_entry)
{
    auto score = tests::makeTestScore(1);
    Part* part = score->parts().front();
    // Setting a MIDI channel on the part leaves the score with exactly one mapping entry, which
    // the checks below read at index 0.
    part->setMidiChannel(3, 1);
    ASSERT_EQ(score->midiMapping().size(), 1u);
    InstrChannel* ch = part->instrument()->channel(0);

    // Each link pairs the mapping entry's playback channel, as its main side, with the part's own
    // instrument channel, as its bound side.
    score->setPlaybackScore(score.get());
    ASSERT_EQ(score->playbackSettingsLinks().size(), 1u);
    EXPECT_EQ(score->playbackSettingsLinks()[0].mainChannel(), score->midiMapping()[0].playbackChannel());
    EXPECT_EQ(score->playbackSettingsLinks()[0].boundChannel(), ch);

    // The same score again keeps the links; none clears them.
    const PartChannelSettingsLink* kept = score->playbackSettingsLinks().data();
    // The data pointer is the same afterwards, so the repeated call with the same score left the
    // vector as it was instead of rebuilding it.
    score->setPlaybackScore(score.get());
    EXPECT_EQ(score->playbackSettingsLinks().data(), kept);
    // A null playback score empties the links.
    score->setPlaybackScore(nullptr);
    EXPECT_TRUE(score->playbackSettingsLinks().empty());

    // A mapping number from a file that has no entry is logged and skipped.
    ch->setChannel(7);
    // The recorder has to exist before the call so that it catches the message logged for the
    // missing entry. Channel 7 has no entry because the mapping holds one entry only.
    tes::engraving::testing::DebugLogRecorder log;
    score->setPlaybackScore(score.get());
    EXPECT_TRUE(score->playbackSettingsLinks().empty());
    EXPECT_TRUE(log.contains("pChannel"));
}

// A part score from createPartScore answers with the master's tempo map, time-signature map and
// command state, so a change made through either score shows in both.
TEST(MasterScoreTests, part_scores_share_the_master_maps_and_command_state)
{
    auto score = tests::makeTestScore(2);
    Score* part = score->createPartScore();
    EXPECT_EQ(part->tempomap(), score->tempomap());
    EXPECT_EQ(part->sigmap(), score->sigmap());
    EXPECT_EQ(&part->cmdState(), &score->cmdState());

    // An item of a part score records the ticks, not its staves.
    Measure* m = Factory::createMeasure(part->rootItem()->dummy()->system());
    // The reset comes first so that the start tick and staff checked below can come only from the
    // part score's call.
    score->cmdState().reset();
    // With orva::nidx as the staff and a measure at tick 0, tick 0 is recorded and the start staff
    // stays nidx.
    part->setLayoutAll(orva::nidx, m);
    EXPECT_EQ(score->cmdState().startTick(), Fraction(0, 1));
    EXPECT_EQ(score->cmdState().startStaff(), orva::nidx);
    delete m;

    // After setLayoutAll the mode is already Layout, and setUpdateAll leaves it there. It yields
    // UpdateAll only after a reset.
    part->setUpdateAll();
    EXPECT_EQ(score->cmdState().updateMode(), UpdateMode::Layout);
    score->cmdState().reset();
    part->setUpdateAll();
    EXPECT_EQ(score->cmdState().updateMode(), UpdateMode::UpdateAll);
    part->addLayoutFlags(LayoutFlag::PLAY_EVENTS);
    EXPECT_TRUE(score->cmdState().layoutFlags & LayoutFlag::PLAY_EVENTS);

    // Held MIDI keys and the playback loop are the master's, whichever score is asked.
    part->activeMidiPitches().push_back(64);
    EXPECT_EQ(score->activeMidiPitches(), std::list<int>({ 64 }));
    tests::appendTestMeasures(score.get(), 2);
    // The loop end set through the part reads back the same through the master, through the master
    // seen as a plain Score, and through the part.
    part->setLoopBoundaryTick(LoopBoundaryType::LoopEnd, Fraction(1, 1));
    EXPECT_EQ(score->loopBoundaryTick(LoopBoundaryType::LoopEnd), Fraction(1, 1));
    // Asking through a const Score pointer checks the lookup without the MasterScore type.
    const Score* masterAsScore = score.get();
    EXPECT_EQ(masterAsScore->loopBoundaryTick(LoopBoundaryType::LoopEnd), Fraction(1, 1));
    EXPECT_EQ(part->loopBoundaryTick(LoopBoundaryType::LoopEnd), Fraction(1, 1));
}

TEST(MasterScoreTests, pause_set_on_a_score_reaches_the_tempo_map)
{
    MasterScore score;
    score.tempomap()->setTempo(0, 2.0);
    // The dirty flag is cleared first, so the flag checked below can only have been set by
    // setPause.
    score.clearPlaylistDirty();
    score.setPause(Fraction(1, 1), 2.0);
    EXPECT_DOUBLE_EQ(score.tempomap()->tick2time(1920), 4.0);
    EXPECT_TRUE(score.playlistDirty());
}

// The master has a frame after its first measure. The test checks that part measures pair with
// master measures by order of measures, passing over the frame.
TEST(MasterScoreTests, part_measures_link_to_master_measures_in_order_past_frames)
{
    auto score = tests::makeTestScore(1);
    Score* part = score->createPartScore();
    auto addMeasures = [](Score* s, int n, bool frameAfterFirst) {
        std::vector<Measure*> out;
        for (int i = 0; i < n; ++i) {
            Measure* m = Factory::createMeasure(s->rootItem()->dummy()->system());
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(1, 1));
            s->measures()->append(m);
            out.push_back(m);
            if (i == 0 && frameAfterFirst) {
                s->measures()->append(Factory::createVBox(s->rootItem()->dummy()->system()));
            }
        }
        return out;
    };
    // The master ends up as measure, frame, measure; the part has three measures and no frame.
    const std::vector<Measure*> master = addMeasures(score.get(), 2, true);
    const std::vector<Measure*> own = addMeasures(part, 3, false);

    tes::engraving::testing::DebugLogRecorder log;
    part->linkMeasures(score.get());
    EXPECT_TRUE(own[0]->isLinked(master[0]));
    EXPECT_TRUE(own[1]->isLinked(master[1]));
    // One measure more than the master: the last stays alone and the mismatch is logged.
    EXPECT_FALSE(own[2]->isLinked());
    // The part's third measure has no master partner, so linkMeasures logs the mismatch while it
    // links the first two.
    EXPECT_TRUE(log.contains("not in sync"));
}

// A new score starts with the standard information tags, empty but for the platform and today's
// date; what a reader puts there afterwards replaces them.
TEST(MasterScoreTests, a_new_master_score_has_the_standard_meta_tags)
{
    MasterScore score(nullptr);
    const std::map<orva::String, orva::String>& tags = score.metaTags();
    // The twelve tags are platform, creationDate and the ten listed below.
    EXPECT_EQ(tags.size(), 12u);
    EXPECT_EQ(score.metaTag(u"platform"), u"Apple Macintosh");
    for (const char16_t* tag : { u"movementNumber", u"movementTitle", u"workNumber", u"workTitle", u"arranger",
                                 u"composer", u"lyricist", u"translator", u"source", u"copyright" }) {
        auto it = tags.find(orva::String(tag));
        ASSERT_NE(it, tags.end()) << orva::String(tag).toStdString();
        EXPECT_TRUE(it->second.empty());
    }
    const orva::String date = score.metaTag(u"creationDate");
    EXPECT_EQ(date, orva::Date::currentDate().toString());
    // Besides matching the current date, the text is checked for form: ten characters with dashes
    // at positions 4 and 7.
    const std::string text = date.toStdString();
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[7], '-');
    // A new master score has no excerpts and is its own master score.
    EXPECT_TRUE(score.excerpts().empty());
    EXPECT_EQ(score.masterScore(), &score);
}

TEST(MasterScoreTests, new_scores_start_from_the_style_they_are_given)
{
    MStyle style = DefaultStyle::baseStyle();
    style.set(Sid::spatium, PropertyValue(30.0));
    // The master takes the given style, here with spatium 30.0 in place of the base value.
    MasterScore master(nullptr, style);
    EXPECT_DOUBLE_EQ(master.style().value(Sid::spatium).toReal(), 30.0);

    // Part scores made on request belong to the caller, with the base style or the given one.
    struct Case {
        bool given;
        double spatium;
    };
    // Without a given style the expected spatium is the base style's, so the master's 30.0 does
    // not pass to createScore().
    for (const Case& c : { Case { false, DefaultStyle::baseStyle().value(Sid::spatium).toReal() }, Case { true, 30.0 } }) {
        // The unique_ptr deletes the created score at the end of each pass, because the score
        // belongs to the caller.
        std::unique_ptr<Score> part(c.given ? master.createScore(style) : master.createScore());
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->masterScore(), &master);
        EXPECT_FALSE(part->isMaster());
        EXPECT_DOUBLE_EQ(part->style().value(Sid::spatium).toReal(), c.spatium) << c.given;
    }
}
