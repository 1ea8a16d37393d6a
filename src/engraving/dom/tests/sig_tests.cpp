/*
 * Checks the time-signature map's tick arithmetic and how single signatures rate beats, with 480
 * ticks per quarter and 1920 per 4/4 measure. TimeSigMap holds SigEvents keyed by tick. The tests
 * add events, read bars, beats and ticks back, turn bars into ticks, round ticks with the three
 * raster calls and clear ranges. TimeSigFrac rates a tick inside one measure as a beat or a
 * subbeat of some level. A LogRecorder is opened wherever malformed input is expected to be
 * logged.
 */
#include <gtest/gtest.h>

#include "engraving/dom/sig.h"
#include "engraving/types/tests/propertyvalue_testlog.h"

using namespace tes::engraving;
using LogRecorder = tes::engraving::testing::LogRecorder;

namespace {
struct TickValues {
    int bar = 0;
    int beat = 0;
    int ticks = 0;
};

// Collects the three out-parameters into one value; the tests read a zero sum as a failed lookup.
TickValues values(const TimeSigMap& m, int tick)
{
    TickValues v;
    m.tickValues(tick, &v.bar, &v.beat, &v.ticks);
    return v;
}
}

TEST(TimeSigMapTests, four_four_from_zero_answers_bars_beats_and_ticks)
{
    TimeSigMap m;
    m.add(0, Fraction(4, 4));
    // 4000 = 2 × 1920 + 160, which gives bar 2 counted from zero, beat 0 and 160 ticks. pos prints
    // the bar one-based, and bar2tick(2, 1) is 2 × 1920 + 480 = 4320.
    const TickValues v = values(m, 4000);
    EXPECT_EQ(v.bar, 2);
    EXPECT_EQ(v.beat, 0);
    EXPECT_EQ(v.ticks, 160);
    EXPECT_EQ(m.pos(4000), orva::String(u"3:0:160"));
    EXPECT_EQ(m.bar2tick(2, 1), 4320);
}

TEST(TimeSigMapTests, bars_are_numbered_across_changes)
{
    TimeSigMap m;
    m.add(0, Fraction(3, 4));
    m.add(2880, Fraction(2, 4));
    // A 3/4 measure is 1440 ticks, so 2880 starts bar 2, and 3840, one 960-tick 2/4 measure later,
    // starts bar 3. Bar 1 beat 2 is 1440 + 960 = 2400.
    EXPECT_EQ(m.event(2880)->bar(), 2);
    const TickValues v = values(m, 3840);
    EXPECT_EQ(v.bar, 3);
    EXPECT_EQ(v.beat, 0);
    EXPECT_EQ(m.bar2tick(3, 0), 3840);
    EXPECT_EQ(m.bar2tick(1, 2), 2400);
    EXPECT_EQ(m.timesig(3000).timesig(), Fraction(2, 4));
    EXPECT_EQ(m.timesig(2879).timesig(), Fraction(3, 4));
}

TEST(TimeSigMapTests, an_event_inside_a_measure_takes_that_bar_number)
{
    TimeSigMap m;
    m.add(0, Fraction(3, 4));
    m.add(720, Fraction(2, 4));
    m.add(720 + 960, Fraction(4, 4));
    // 720 is half-way through the first 3/4 measure, so that event stays in bar 0; the event 960
    // ticks later is bar 1.
    EXPECT_EQ(m.event(720)->bar(), 0);
    EXPECT_EQ(m.event(1680)->bar(), 1);
}

TEST(TimeSigMapTests, zero_length_events_are_skipped_when_bars_are_counted)
{
    TimeSigMap m;
    m.add(0, Fraction(4, 4));
    m.add(1920, Fraction(0, 4));
    m.add(3840, Fraction(3, 0)); // logged, stored all the same
    m.add(5760, Fraction(3, 4));
    m.add(7200, Fraction(0, 1)); // an actual length that could not be read
    m.add(9000, Fraction(3, 4));
    EXPECT_EQ(m.size(), 6u);
    // Each zero-length span still adds exactly one bar: 1920 is bar 1 and 3840 bar 2, and 7200 is
    // bar 4 before 9000 becomes bar 5.
    EXPECT_EQ(m.event(1920)->bar(), 1);
    EXPECT_EQ(m.event(3840)->bar(), 2);
    EXPECT_EQ(m.event(5760)->bar(), 3);
    EXPECT_EQ(m.event(7200)->bar(), 4);
    EXPECT_EQ(m.event(9000)->bar(), 5); // the 3/4 measures run on

    // Inside a zero-length signature nothing can be counted.
    LogRecorder log;
    const TickValues v = values(m, 2000);
    EXPECT_EQ(v.bar + v.beat + v.ticks, 0);
    // Nor rastered: the tick stays.
    EXPECT_EQ(m.raster(2000, 0), 2000u);
    EXPECT_EQ(m.raster1(2000, 0), 2000u);
    EXPECT_EQ(m.raster2(4000, 0), 4000u);
}

TEST(TimeSigMapTests, an_empty_map_answers_the_defaults)
{
    LogRecorder log;
    TimeSigMap m;
    // With no events the map falls back to 4/4 at bar 0, zero tick values, tick 0 for any bar, and
    // rasters that leave the tick alone.
    EXPECT_EQ(m.timesig(5000).timesig(), Fraction(4, 4));
    EXPECT_EQ(m.timesig(5000).bar(), 0);
    const TickValues v = values(m, 5000);
    EXPECT_EQ(v.bar + v.beat + v.ticks, 0);
    EXPECT_EQ(m.bar2tick(3, 0), 0);
    EXPECT_EQ(m.raster(500, 480), 500u);
}

TEST(TimeSigMapTests, a_tick_before_the_first_event_is_reported)
{
    LogRecorder log;
    TimeSigMap m;
    m.add(1920, Fraction(4, 4));
    const TickValues v = values(m, 100);
    EXPECT_EQ(v.bar + v.beat + v.ticks, 0);
    EXPECT_TRUE(log.contains("tickValue(0x100) not found"));
    EXPECT_EQ(m.timesig(100).timesig(), Fraction(4, 4)); // the first event
}

TEST(TimeSigMapTests, clear_range_renumbers_only_when_it_removed_something)
{
    TimeSigMap m;
    m.add(0, Fraction(3, 4));
    m.add(1440, Fraction(2, 4));
    m.add(2400, Fraction(4, 4));
    EXPECT_EQ(m.event(2400)->bar(), 2);
    // Nothing lies in 100–1000, so all three events stay. The next clear drops the 1440 event but
    // keeps the one at its end, 2400.
    m.clearRange(100, 1000);
    EXPECT_EQ(m.size(), 3u);
    m.clearRange(1000, 2400);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.event(2400)->bar(), 1); // 2400 / 1440 = 1.67
    m.del(2400);
    EXPECT_EQ(m.size(), 1u);
}

TEST(TimeSigMapTests, rasters_round_inside_the_measure)
{
    TimeSigMap m;
    m.add(0, Fraction(4, 4));
    m.add(1920, Fraction(3, 8));
    // raster rounds 500 to the nearest multiple of 480, raster1 takes 700 down, and raster2 takes
    // 500 up.
    EXPECT_EQ(m.raster(500, 480), 480u);
    EXPECT_EQ(m.raster(720, 480), 960u); // a tie goes up
    EXPECT_EQ(m.raster1(700, 480), 480u);
    EXPECT_EQ(m.raster2(500, 480), 960u);
    for (unsigned t : { 0u, 1u, 1919u, 2000u }) {
        EXPECT_EQ(m.raster(t, 1), t);
        EXPECT_EQ(m.raster1(t, 1), t);
        EXPECT_EQ(m.raster2(t, 1), t);
    }
    // A unit of 0 rasters to whole measures. 1000 falls to 0, and 2700, which is 780 ticks into
    // the 3/8 run, rounds to 1920 + 720 = 2640; rasterStep then answers that 720.
    EXPECT_EQ(m.raster1(1000, 0), 0u);
    EXPECT_EQ(m.raster(2700, 0), 2640u); // measures of 720 from 1920
    EXPECT_EQ(m.rasterStep(2000, 0), 720);
    EXPECT_EQ(m.rasterStep(2000, 120), 120);
}

TEST(TimeSigMapTests, sig_events_compare_by_actual_signature_only)
{
    // The nominal signature and the bar are ignored, 2/4 is not reduced to 1/2, and a negative
    // denominator's sign moves to the numerator.
    EXPECT_TRUE(SigEvent(Fraction(3, 4), Fraction(4, 4), 3) == SigEvent(Fraction(3, 4), 0));
    EXPECT_FALSE(SigEvent(Fraction(2, 4)) == SigEvent(Fraction(1, 2)));
    const SigEvent neg(Fraction(3, -4));
    EXPECT_EQ(neg.timesig().num(), -3);
    EXPECT_EQ(neg.timesig().den(), 4);
}

TEST(TimeSigMapTests, ticks_beat_reports_a_unit_that_does_not_divide_a_whole)
{
    LogRecorder log;
    // The unit is 1920 / n truncated: 7 gives 274 and is logged, while 0 gives 0 with no assert.
    // For 3/8, a measure is 3 × 240.
    EXPECT_EQ(ticks_beat(4), 480);
    EXPECT_EQ(ticks_beat(0), 0);
    EXPECT_FALSE(log.contains("ASSERT FAILED"));
    EXPECT_EQ(ticks_beat(7), 274);
    EXPECT_TRUE(log.contains("n = 7"));
    EXPECT_EQ(ticksPerMeasure(3, 8), 720);
}

TEST(TimeSigFracTests, beat_types_follow_the_stress_pattern)
{
    struct Case {
        TimeSigFrac sig;
        int rtick;
        BeatType type;
    };
    // Ticks are measure-relative. In 4/4, beat 3 at 960 is stressed but beats 2 and 4 are not; 5/4
    // stresses 1440, not 960; and the compound meters count dotted quarters of 720.
    const Case cases[] = {
        { { 4, 4 }, 0, BeatType::Downbeat },
        { { 4, 4 }, 240, BeatType::Subbeat },
        { { 4, 4 }, 480, BeatType::SimpleUnstressed },
        { { 4, 4 }, 960, BeatType::SimpleStressed },
        { { 4, 4 }, 1440, BeatType::SimpleUnstressed },
        { { 3, 4 }, 480, BeatType::SimpleUnstressed },
        { { 3, 4 }, 960, BeatType::SimpleUnstressed },
        { { 5, 4 }, 1440, BeatType::SimpleStressed },
        { { 5, 4 }, 960, BeatType::SimpleUnstressed },
        { { 7, 8 }, 960, BeatType::SimpleStressed },
        { { 6, 8 }, 240, BeatType::CompoundSubbeat },
        { { 6, 8 }, 720, BeatType::CompoundUnstressed },
        { { 12, 8 }, 1440, BeatType::CompoundStressed },
        { { 12, 8 }, 720, BeatType::CompoundUnstressed },
        { { 15, 8 }, 720 * 3, BeatType::CompoundUnstressed },
        { { 1, 4 }, 480, BeatType::SimpleStressed },
        { { -1, 4 }, 480, BeatType::SimpleUnstressed },
        // No unit ticks: nothing is a beat.
        { { 4, 0 }, 480, BeatType::Subbeat },
        { { 4, 4000 }, 480, BeatType::Subbeat },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.sig.rtick2beatType(c.rtick), c.type) << c.sig.num() << "/" << c.sig.den() << " at " << c.rtick;
    }
}

TEST(TimeSigFracTests, strongest_beat_in_range_counts_candidates_and_keeps_the_first_or_last)
{
    const TimeSigFrac sig(4, 4);
    int count = 1;
    int tick = -1;
    // Of 480, 960 and 1440, only 960 is stressed, so it is the tick kept.
    EXPECT_EQ(sig.strongestBeatInRange(0, 1920, &count, &tick), BeatType::SimpleStressed);
    EXPECT_EQ(count, 4); // 480, 960, 1440 after the 1 given
    EXPECT_EQ(tick, 960);

    tick = -1;
    EXPECT_EQ(sig.strongestBeatInRange(100, 1000, nullptr, &tick), BeatType::SimpleStressed);
    EXPECT_EQ(tick, 960);
    tick = -1;
    // With false, the call answers 480 rather than 960. For 3/4 with true, the two unstressed
    // beats 480 and 960 resolve to the later one.
    EXPECT_EQ(sig.strongestBeatInRange(0, 960, nullptr, &tick, false), BeatType::SimpleUnstressed);
    EXPECT_EQ(tick, 480);
    EXPECT_EQ(TimeSigFrac(3, 4).strongestBeatInRange(0, 1440, nullptr, &tick, true), BeatType::SimpleUnstressed);
    EXPECT_EQ(tick, 960);

    tick = -1;
    // No beat lies in 10–400, so the answer is Subbeat and tick keeps its -1; a signature with no
    // unit answers Subbeat too.
    EXPECT_EQ(sig.strongestBeatInRange(10, 400, nullptr, &tick), BeatType::Subbeat);
    EXPECT_EQ(tick, -1);
    EXPECT_EQ(TimeSigFrac(4, 0).strongestBeatInRange(0, 1920, &count, &tick), BeatType::Subbeat);
}

TEST(TimeSigFracTests, subbeat_levels_halve_the_unit)
{
    const TimeSigFrac sig(4, 4);
    // Levels halve the 480 unit, so level 2 is 120 ticks and level -1 answers 480. The ticks 960,
    // 240 and 120 sit on levels 0, 1 and 2.
    EXPECT_EQ(sig.maxSubbeatLevel(), 5);
    EXPECT_EQ(TimeSigFrac(4, 8).maxSubbeatLevel(), 4);
    EXPECT_EQ(sig.subbeatTicks(2), 120);
    EXPECT_EQ(sig.subbeatTicks(-1), 480);
    EXPECT_EQ(sig.rtick2subbeatLevel(960), 0);
    EXPECT_EQ(sig.rtick2subbeatLevel(240), 1);
    EXPECT_EQ(sig.rtick2subbeatLevel(120), 2);
    EXPECT_EQ(sig.rtick2subbeatLevel(160), -6); // a triplet position

    int tick = -1;
    EXPECT_EQ(sig.strongestSubbeatLevelInRange(100, 1000, &tick), 0);
    EXPECT_EQ(tick, 960);
    EXPECT_EQ(sig.strongestSubbeatLevelInRange(0, 300, &tick), 1);
    EXPECT_EQ(tick, 240);
    tick = -1;
    // A tick on no level answers -(maxSubbeatLevel() + 1), which is -6 for 4/4 and -1 for 4/0
    // below, and leaves tick untouched.
    EXPECT_EQ(sig.strongestSubbeatLevelInRange(0, 1, &tick), -6);
    EXPECT_EQ(tick, -1);

    const TimeSigFrac noUnit(4, 0);
    EXPECT_EQ(noUnit.maxSubbeatLevel(), 0);
    EXPECT_EQ(noUnit.rtick2subbeatLevel(100), -1);
    EXPECT_EQ(noUnit.strongestSubbeatLevelInRange(0, 100, &tick), -1);
}
