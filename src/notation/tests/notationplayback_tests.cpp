/*
 * Tests NotationPlayback over piano scores handed to it through a minimal IGetScore. Each test
 * builds its own score, gives it a 4/4 time signature and, in most tests, a tempo map, then calls
 * init on the playback. The tests cover five areas: the neutral answers given when there is no
 * score, tick and second conversions, beat positions, the loop boundaries and their ordering and
 * clamping, and controller changes sent on a track's offstream. A further test checks that
 * configuration settings are mirrored in the playback model without calling init again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "global/modularity/ioc.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/sig.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/igetscore.h"
#include "notation/internal/notationconfiguration.h"
#include "notation/internal/notationplayback.h"

#include "mocks/notationtestenv.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::notation;
using namespace tes::notation::testing;

namespace {
// Returns whatever m_score holds, so leaving it null makes the playback see no score at all. The
// tests never notify m_inited.
class ScoreGetter : public IGetScore
{
public:
    Score* score() const override { return m_score; }
    ivra::async::Notification scoreInited() const override { return m_inited; }

    Score* m_score = nullptr;
    ivra::async::Notification m_inited;
};

// A four-measure piano score in 4/4 with its time signature and tempo maps.
std::unique_ptr<MasterScore> makePianoScore(int measures = 4)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = measures;
    spec.titleFrame = false;
    std::unique_ptr<MasterScore> score = layouttests::PianoScoreBuilder::build(spec);
    // A 4/4 signature at tick 0 makes each measure 1920 ticks long and each quarter 480, which is
    // the arithmetic all the expectations below rely on.
    score->sigmap()->add(0, Fraction(4, 4));
    score->setUpTempoMap();
    return score;
}
}

// With a null score, every query returns zero, an error code of -1, a default tempo or a
// multiplier of 1. The setters and triggerControllers must simply return without effect, and the
// loop range stays null.
TEST(NotationPlaybackTests, without_a_score_every_answer_is_neutral)
{
    ScoreGetter getter;
    NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);
    playback.init();

    EXPECT_DOUBLE_EQ(playback.totalPlayTime().raw(), 0.0);
    EXPECT_DOUBLE_EQ(playback.playedTickToSec(480).raw(), 0.0);
    EXPECT_EQ(playback.secToPlayedTick(1.0), 0);
    EXPECT_EQ(playback.secToTick(1.0), 0);
    EXPECT_EQ(playback.playPositionTickByRawTick(480).ret.code(), -1);
    EXPECT_EQ(playback.playPositionTickByElement(nullptr).ret.code(), -1);
    EXPECT_EQ(playback.multipliedTempo(0), Tempo());
    EXPECT_DOUBLE_EQ(playback.tempoMultiplier(), 1.0);
    EXPECT_EQ(playback.beatToRawTick(2, 1), 0);
    playback.setTempoMultiplier(2.0);
    playback.addLoopBoundary(LoopBoundaryType::LoopStart, 0);
    EXPECT_TRUE(playback.loopBoundaries().isNull());
    playback.triggerControllers({ mpe::ControllerChangeEvent { mpe::ControllerChangeEvent::Modulation, 0.5f } }, 0, 0);
}

// Four measures of 1920 ticks end at tick 7680. The total play time is that tick converted to
// seconds, plus three seconds.
TEST(NotationPlaybackTests, total_play_time_is_the_timeline_plus_a_three_second_tail_and_ticks_convert_both_ways)
{
    std::unique_ptr<MasterScore> score = makePianoScore();
    ScoreGetter getter;
    getter.m_score = score.get();

    NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);
    playback.init();

    const double timeline = score->utick2utime(4 * 1920);
    ASSERT_GT(timeline, 0.0);
    EXPECT_DOUBLE_EQ(playback.totalPlayTime().raw(), timeline + 3.0);

    EXPECT_DOUBLE_EQ(playback.playedTickToSec(1920).raw(), score->utick2utime(1920));
    // Converting ticks to seconds and back must return the same tick. With no repeats, a played
    // tick equals its raw tick, so 960 maps to 960.
    EXPECT_EQ(playback.secToPlayedTick(playback.playedTickToSec(1920)), 1920);
    EXPECT_EQ(playback.secToTick(playback.playedTickToSec(3840)), 3840);
    const RetVal<tick_t> played = playback.playPositionTickByRawTick(960);
    EXPECT_TRUE(played.ret.success());
    EXPECT_EQ(played.val, 960);
    // Measure index 2 and beat index 1 give 2 * 1920 + 480 = 4320.
    EXPECT_EQ(playback.beatToRawTick(2, 1), 2 * 1920 + 480);

    // Tick 3120 falls 1200 ticks into measure 1, and 1200 / 480 = 2.5 beats. In 4/4 the last beat
    // index is 3, and with four measures the last measure index is also 3.
    const MeasureBeat beat = playback.beat(1920 + 960 + 240);
    EXPECT_EQ(beat.measureIndex, 1);
    EXPECT_FLOAT_EQ(beat.beat, 2.5f);
    EXPECT_EQ(beat.maxBeatIndex, 3);
    EXPECT_EQ(beat.maxMeasureIndex, 3);

    EXPECT_GT(playback.multipliedTempo(0).valueBpm, 0);
    EXPECT_EQ(playback.multipliedTempo(0).duration, DurationType::V_QUARTER);
}

// No tempo map is set up and init is not called here; beat() is expected to work from the
// signature map alone.
TEST(NotationPlaybackTests, the_last_bar_of_a_beat_counts_the_frames_of_the_measure_list)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 4;
    spec.titleFrame = true;
    std::unique_ptr<MasterScore> score = layouttests::PianoScoreBuilder::build(spec);
    score->sigmap()->add(0, Fraction(4, 4));
    ScoreGetter getter;
    getter.m_score = score.get();
    NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);

    // Tick 2400 is 480 ticks into measure 1, which is beat 1.0. Yet maxMeasureIndex is 4 rather
    // than 3, because the title frame is counted as an entry of the measure list.
    const MeasureBeat beat = playback.beat(1920 + 480);
    EXPECT_EQ(beat.measureIndex, 1);
    EXPECT_FLOAT_EQ(beat.beat, 1.0f);
    EXPECT_EQ(beat.maxMeasureIndex, 4);
}

// Ticks 0 and 2 stand for the start and the end of the score; the boundaries keep in order.
TEST(NotationPlaybackTests, loop_boundaries_follow_the_score_and_keep_in_order)
{
    std::unique_ptr<MasterScore> score = makePianoScore();
    ScoreGetter getter;
    getter.m_score = score.get();
    ivra::async::Notification notationChanged;
    NotationPlayback playback(&getter, notationChanged, nullptr);
    playback.init();

    // The score end is used as the expected clamp value and as the target for the "end" special
    // tick.
    const Fraction end = score->lastMeasure()->endTick();

    // countNotifications returns how many times the channel fired while the lambda ran. Setting
    // the loop end with tick 2 must fire once and land on the score end.
    EXPECT_EQ(countNotifications(playback.loopBoundariesChanged(), [&]() {
        playback.addLoopBoundary(LoopBoundaryType::LoopEnd, 2);
    }), 1);
    EXPECT_EQ(playback.loopBoundaries().loopOutTick, end);
    playback.addLoopBoundary(LoopBoundaryType::LoopStart, 0);
    EXPECT_EQ(playback.loopBoundaries().loopInTick, Fraction(0, 1));

    // A loop-in at or after the loop-out first moves the loop-out to the end.
    score->setLoopBoundaryTick(LoopBoundaryType::LoopEnd, Fraction(1, 1));
    playback.addLoopBoundary(LoopBoundaryType::LoopStart, 3 * 1920);
    EXPECT_EQ(playback.loopBoundaries().loopInTick, Fraction(3, 1));
    EXPECT_EQ(playback.loopBoundaries().loopOutTick, end);

    // A loop-out at or before the loop-in sends the loop-in to the start.
    playback.addLoopBoundary(LoopBoundaryType::LoopEnd, 1920);
    EXPECT_EQ(playback.loopBoundaries().loopInTick, Fraction(0, 1));
    EXPECT_EQ(playback.loopBoundaries().loopOutTick, Fraction(1, 1));

    // Beyond the end is clamped to it.
    playback.addLoopBoundary(LoopBoundaryType::LoopEnd, 40 * 1920);
    EXPECT_EQ(playback.loopBoundaries().loopOutTick, end);

    // Re-reading an unchanged range tells nobody.
    EXPECT_EQ(countNotifications(playback.loopBoundariesChanged(), [&]() { notationChanged.notify(); }), 0);

    // Enabling the loop fires once. Enabling it again changes nothing, so it fires nothing.
    EXPECT_FALSE(playback.isLoopEnabled());
    EXPECT_EQ(countNotifications(playback.loopBoundariesChanged(), [&]() { playback.setLoopBoundariesEnabled(true); }), 1);
    EXPECT_EQ(countNotifications(playback.loopBoundariesChanged(), [&]() { playback.setLoopBoundariesEnabled(true); }), 0);
    EXPECT_TRUE(playback.isLoopEnabled());
}

// The start and the end are both tick 0, so the range is empty. The enable request must leave the
// loop disabled.
TEST(NotationPlaybackTests, an_empty_loop_range_is_never_enabled)
{
    std::unique_ptr<MasterScore> score = makePianoScore();
    ScoreGetter getter;
    getter.m_score = score.get();
    NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);
    playback.init();

    score->setLoopBoundaryTick(LoopBoundaryType::LoopStart, Fraction(0, 1));
    score->setLoopBoundaryTick(LoopBoundaryType::LoopEnd, Fraction(0, 1));
    playback.setLoopBoundariesEnabled(true);
    EXPECT_FALSE(playback.isLoopEnabled());
}

TEST(NotationPlaybackTests, controller_changes_go_to_the_staff_parts_track_unless_there_is_nothing_to_send)
{
    // A one-measure score keeps the stream small; only events at timestamp 0 are inspected.
    std::unique_ptr<MasterScore> score = makePianoScore(1);
    ScoreGetter getter;
    getter.m_score = score.get();
    NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);
    playback.init();

    const Part* part = score->staff(0)->part();
    const InstrumentTrackId trackId { part->id(), part->instrumentId() };
    ivra::async::Asyncable receiver;
    std::vector<size_t> sent;
    mpe::PlaybackData data = playback.trackPlaybackData(trackId);
    // Each offstream send records how many events it carries at timestamp 0, or 0 if there are
    // none.
    data.offStream.onReceive(&receiver, [&](const mpe::PlaybackEventsMap& events, const mpe::DynamicLevelLayers&, bool) {
        sent.push_back(events.count(0) ? events.at(0).size() : 0);
    });

    const std::vector<mpe::ControllerChangeEvent> changes = {
        { mpe::ControllerChangeEvent::Modulation, 0.5f },
        { mpe::ControllerChangeEvent::SustainPedalOnOff, 1.0f },
    };
    // An empty change list, and a staff index equal to nstaves (one past the last staff), must
    // both send nothing.
    playback.triggerControllers({}, 0, 0);
    playback.triggerControllers(changes, score->nstaves(), 0);
    EXPECT_TRUE(sent.empty());

    // Staff 1 is the piano's second staff, which belongs to the same part and so the same track.
    // Both changes arrive in a single send.
    playback.triggerControllers(changes, 1, -1);
    EXPECT_EQ(sent, std::vector<size_t>({ 2 }));
}

TEST(NotationPlaybackTests, settings_changes_reach_the_playback_model)
{
    // runWithFreshSettings isolates these settings writes from the rest of the suite. The
    // configuration is registered in the global container before the playback is built, and the
    // test expects the model to follow this instance.
    runWithFreshSettings([](const QString&) {
        // Fraction(-1, 1) is passed as the tick in every InstrumentKey in this file; the tests
        // treat such a key as naming the part's main instrument.
        auto conf = std::make_shared<NotationConfiguration>();
        ivra::modularity::globalIoc()->registerService("notation_tests", INotationConfiguration::modularity_interfaceInfo(), conf);
        conf->init();
        // The metronome is enabled before init so the model must pick up the initial value.
        // Play-repeats is expected to start enabled by default.
        conf->setIsMetronomeEnabled(true);

        std::unique_ptr<MasterScore> score = makePianoScore();
        ScoreGetter getter;
        getter.m_score = score.get();
        NotationPlayback playback(&getter, ivra::async::Notification(), nullptr);
        playback.init();

        EXPECT_TRUE(playback.playbackModel().isMetronomeEnabled());
        EXPECT_TRUE(playback.playbackModel().isPlayRepeatsEnabled());

        // Each setter called after init must show up in the model at once, without another init.
        conf->setIsPlayRepeatsEnabled(false);
        EXPECT_FALSE(playback.playbackModel().isPlayRepeatsEnabled());
        conf->setIsMetronomeEnabled(false);
        EXPECT_FALSE(playback.playbackModel().isMetronomeEnabled());
        conf->setPlayPreviewNotesWithScoreDynamics(false);
        EXPECT_FALSE(playback.playbackModel().useScoreDynamicsForOffstreamPlayback());
        conf->setIsPlayChordSymbolsEnabled(false);
        EXPECT_FALSE(playback.playbackModel().isPlayChordSymbolsEnabled());
    });
}
