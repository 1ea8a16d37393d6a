/*
 * Checks the tempo map that converts between score ticks and seconds. Each event sits at a tick
 * and holds a tempo in beats per second, a pause in seconds, or both. With no events the map runs
 * at 2 beats per second with 480 ticks per beat. A global multiplier divides all times. A serial
 * number changes when the timing changes, so a caller can pass a cached result together with the
 * serial it was computed under. clearRange leaves stored event times stale until normalize
 * recomputes them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engraving/dom/tempo.h"
#include "engraving/types/tests/propertyvalue_testlog.h"

using namespace tes::engraving;
using LogRecorder = tes::engraving::testing::LogRecorder;

TEST(TempoMapTests, an_empty_map_runs_at_two_beats_per_second)
{
    TempoMap m;
    EXPECT_EQ(m.tempoSN(), 1);
    // At 2 beats per second and 480 ticks per beat, 960 ticks take 960 / (2 × 480) = 1 second; a
    // multiplier of 2 halves that time and doubles the multiplied tempo to 4.
    EXPECT_DOUBLE_EQ(m.tick2time(960), 1.0);
    EXPECT_DOUBLE_EQ(m.tempo(12345).val(), 2.0);
    EXPECT_EQ(m.time2tick(1.0), 960);
    EXPECT_TRUE(m.setTempoMultiplier(2.0));
    EXPECT_DOUBLE_EQ(m.tick2time(960), 0.5);
    EXPECT_DOUBLE_EQ(m.multipliedTempo(0).val(), 4.0);
}

TEST(TempoMapTests, a_tempo_at_zero_sets_the_speed)
{
    TempoMap m;
    m.setTempo(0, 1.0);
    EXPECT_DOUBLE_EQ(m.tick2time(480), 1.0);
    EXPECT_EQ(m.time2tick(1.0), 480);
}

TEST(TempoMapTests, a_pause_delays_its_tick_and_times_inside_it_map_to_its_start)
{
    TempoMap m;
    // Reaching tick 1920 takes 1920 / 960 = 2 seconds, and the 2-second pause makes 4; 4.5 seconds
    // is 0.5 s past the pause, so 1920 + 480 = 2400.
    m.setPause(1920, 2.0);
    EXPECT_DOUBLE_EQ(m.tick2time(1920), 4.0);
    EXPECT_LT(m.tick2time(1919), 2.0);
    EXPECT_GT(m.tick2time(1919), 1.99);
    for (double t : { 2.0001, 3.0, 3.9999, 4.0 }) {
        EXPECT_EQ(m.time2tick(t), 1920) << t;
    }
    EXPECT_EQ(m.time2tick(4.5), 2400);
    EXPECT_DOUBLE_EQ(m.pauseSecs(1920), 2.0);
    EXPECT_DOUBLE_EQ(m.pauseSecs(0), 0.0);
}

TEST(TempoMapTests, conversions_round_trip_across_tempo_changes_and_pauses)
{
    TempoMap m;
    m.setTempo(0, 2.0);
    m.setTempo(1920, 1.5);
    m.setPause(3840, 0.75);
    m.setTempo(5760, 3.0);
    m.setTempo(7000, 0.8);
    for (int tick = 0; tick < 12000; tick += 37) {
        EXPECT_EQ(m.time2tick(m.tick2time(tick)), tick) << tick;
    }
    // The music before an event runs at the previous tempo.
    EXPECT_DOUBLE_EQ(m.tick2time(1920), 2.0);
    EXPECT_DOUBLE_EQ(m.tick2time(3840), 2.0 + 1920 / (1.5 * 480) + 0.75);
    // A pause-only event inherits the tempo in force.
    EXPECT_DOUBLE_EQ(m.tempo(3840).val(), 1.5);
    EXPECT_DOUBLE_EQ(m.tempo(6000).val(), 3.0);
}

TEST(TempoMapTests, pause_and_tempo_share_a_tick_and_del_keeps_the_pause)
{
    TempoMap m;
    m.setTempo(960, 1.0);
    m.setPause(960, 1.0);
    const TEvent* e = m.event(960);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->type.testFlag(TempoType::Fix));
    EXPECT_TRUE(e->type.testFlag(TempoType::Pause));
    EXPECT_DOUBLE_EQ(e->tempo.val(), 1.0);

    // del drops the tempo flag but keeps the pause, and the pause then takes the tempo in force
    // before it, which is the default of 2.
    m.del(960);
    e = m.event(960);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, TempoType::Pause);
    EXPECT_DOUBLE_EQ(e->tempo.val(), 2.0);
    EXPECT_DOUBLE_EQ(e->pause, 1.0);

    m.setTempo(480, 4.0);
    m.del(480);
    EXPECT_EQ(m.event(480), nullptr);
    const int sn = m.tempoSN();
    m.del(100); // not there: nothing changes
    EXPECT_EQ(m.tempoSN(), sn);
}

TEST(TempoMapTests, a_tempo_not_above_zero_is_stored_as_a_hundredth)
{
    LogRecorder log;
    TempoMap m;
    m.setTempo(0, 0.0);
    m.setTempo(480, -3.0);
    EXPECT_DOUBLE_EQ(m.tempo(0).val(), 0.01);
    EXPECT_DOUBLE_EQ(m.tempo(480).val(), 0.01);
    EXPECT_TRUE(log.contains("tempo > BeatsPerSecond(0.0)"));
}

TEST(TempoMapTests, a_negative_or_infinite_pause_counts_as_none)
{
    LogRecorder log;
    TempoMap m;
    m.setPause(960, -5.0);
    m.setPause(1920, std::numeric_limits<double>::infinity());
    // Both pauses are ignored, so 1920 ticks still take 2 seconds and 1.5 seconds is 1440 ticks;
    // each bad pause logs one failed assertion.
    EXPECT_DOUBLE_EQ(m.tick2time(1920), 2.0);
    EXPECT_EQ(m.time2tick(1.5), 1440);
    EXPECT_EQ(log.count("ASSERT FAILED"), 2u);
}

TEST(TempoMapTests, multiplier_changes_only_beyond_the_tolerance)
{
    LogRecorder log;
    TempoMap m;
    m.setTempo(0, 2.0);
    int sn = 0;
    const double t = m.tick2time(960, &sn);
    EXPECT_EQ(sn, m.tempoSN());

    EXPECT_FALSE(m.setTempoMultiplier(1.0 + 1e-12));
    EXPECT_EQ(m.tempoSN(), sn);
    // With an unchanged serial, the passed-in 99.0 comes back as the caller's cached value.
    EXPECT_DOUBLE_EQ(m.tick2time(960, 99.0, &sn), 99.0); // cached value still good

    EXPECT_FALSE(m.setTempoMultiplier(0.0));
    EXPECT_TRUE(log.contains("val > BeatsPerSecond(0.0)"));

    EXPECT_TRUE(m.setTempoMultiplier(2.0));
    EXPECT_NE(m.tempoSN(), sn);
    EXPECT_DOUBLE_EQ(m.tick2time(960, 99.0, &sn), t / 2);
    EXPECT_EQ(sn, m.tempoSN());
    int tickSn = 0;
    // At 2 × 2 = 4 beats per second, 0.25 s is one beat, or 480 ticks; once tickSn is current, the
    // passed 7 comes back unchanged.
    EXPECT_EQ(m.time2tick(0.25, 0, &tickSn), 480);
    EXPECT_EQ(m.time2tick(0.25, 7, &tickSn), 7);
}

TEST(TempoMapTests, clear_range_removes_events_and_pauses_without_retiming)
{
    TempoMap m;
    m.setTempo(0, 2.0);
    m.setPause(960, 1.0);
    m.setTempo(1920, 1.0);
    const int sn = m.tempoSN();
    m.clearRange(100, 900);
    EXPECT_EQ(m.tempoSN(), sn);

    // This range removes the pause at 960 but keeps the tempo at 1920, so the range end is
    // excluded; the stored time of 1920 stays 1 + 1 + 1 = 3 s until normalize drops the pause
    // second.
    m.clearRange(960, 1920);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.pauseSecs(960), 0.0);
    EXPECT_NE(m.tempoSN(), sn);
    EXPECT_DOUBLE_EQ(m.event(1920)->time, 3.0); // stale until normalised
    m.normalize();
    EXPECT_DOUBLE_EQ(m.event(1920)->time, 2.0);

    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_DOUBLE_EQ(m.tick2time(960), 1.0);
}
