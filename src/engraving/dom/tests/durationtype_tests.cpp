/*
 * Tests TDuration, a note value made of a type and a dot count. The tests cover dot clamping and
 * the lengths, ticks, hooks, heads and stems derived from a duration. They also cover how setVal()
 * and the fitting constructor choose a type and dots for a length, how shiftType() steps through
 * types, and comparison and arithmetic. Ticks here put a quarter at 480, so a whole is 1920 and a
 * longa 7680, and invalid and measure durations serve as edge values throughout.
 */
#include <gtest/gtest.h>

#include "engraving/dom/durationtype.h"
#include "engraving/types/tests/propertyvalue_testlog.h"

#include "debuglog_testsupport.h"

using namespace tes::engraving;
using LogRecorder = tes::engraving::testing::LogRecorder;

namespace {
TDuration dur(DurationType t, int dots = 0)
{
    TDuration d(t);
    d.setDots(dots);
    return d;
}
}

TEST(TDurationTests, dots_are_clamped_and_measure_drops_them)
{
    // Dots stay within 0..4; changing the type keeps them, except V_MEASURE, which takes none.
    TDuration d(DurationType::V_QUARTER);
    d.setDots(7);
    EXPECT_EQ(d.dots(), 4);
    d.setDots(-2);
    EXPECT_EQ(d.dots(), 0);
    d.setDots(2);
    d.setType(DurationType::V_HALF);
    EXPECT_EQ(d.dots(), 2);
    d.setType(DurationType::V_MEASURE);
    EXPECT_EQ(d.dots(), 0);
    EXPECT_FALSE(TDuration().isValid());
}

TEST(TDurationTests, lengths_ticks_and_drawing_facts)
{
    // Each dot adds half of the previous part: 1/4 + 1/8 = 3/8, and a second dot adds 1/16 for
    // 7/16.
    EXPECT_EQ(dur(DurationType::V_QUARTER, 1).fraction(), Fraction(3, 8));
    EXPECT_EQ(dur(DurationType::V_QUARTER, 2).ticks(), Fraction(7, 16));
    // identical() checks the exact form: zero as 0/4, an invalid value as -1/1 and a measure as
    // 0/1.
    EXPECT_TRUE(dur(DurationType::V_ZERO, 2).fraction().identical(Fraction(0, 4)));
    EXPECT_TRUE(dur(DurationType::V_INVALID).ticks().identical(Fraction(-1, 1)));
    EXPECT_TRUE(dur(DurationType::V_MEASURE).ticks().identical(Fraction(0, 1)));
    // A longa is 7680 ticks, four wholes, and a 1024th comes to 2 ticks.
    EXPECT_EQ(dur(DurationType::V_LONG).ticks().ticks(), 7680);
    EXPECT_EQ(dur(DurationType::V_1024TH).ticks().ticks(), 2);
    EXPECT_EQ(dur(DurationType::V_QUARTER).hooks(), 0);
    EXPECT_EQ(dur(DurationType::V_32ND).hooks(), 3);
    EXPECT_EQ(dur(DurationType::V_BREVE).headType(), NoteHeadType::HEAD_BREVIS);
    EXPECT_EQ(dur(DurationType::V_MEASURE).headType(), NoteHeadType::HEAD_WHOLE);
    EXPECT_TRUE(dur(DurationType::V_LONG).hasStem());
    EXPECT_FALSE(dur(DurationType::V_WHOLE).hasStem());
    EXPECT_TRUE(dur(DurationType::V_HALF).hasStem());
}

TEST(TDurationTests, set_val_finds_type_and_dots_from_ticks)
{
    tes::engraving::testing::DebugLogRecorder log;
    struct Case {
        int ticks;
        DurationType type;
        int dots;
    };
    // Every case starts from a half with three dots. Exact sums set both type and dots, for
    // example 840 = 480 + 240 + 120 is a double-dotted quarter. The values 1900 and 1880 give a
    // whole but keep the three dots, a single tick finds no type and is logged, and anything
    // beyond a longa stays a longa.
    const Case cases[] = {
        { 480, DurationType::V_QUARTER, 0 },
        { 720, DurationType::V_QUARTER, 1 },
        { 840, DurationType::V_QUARTER, 2 },
        { 1900, DurationType::V_WHOLE, 3 }, // just short of a whole: dots stay as they were
        { 1880, DurationType::V_WHOLE, 3 },
        { 15, DurationType::V_128TH, 3 },
        { 1, DurationType::V_QUARTER, 3 },
        { 15300, DurationType::V_LONG, 3 }, // nothing is longer than a longa
    };
    for (const Case& c : cases) {
        TDuration d(DurationType::V_HALF);
        d.setDots(3);
        d.setVal(c.ticks);
        EXPECT_EQ(d.type(), c.type) << c.ticks;
        EXPECT_EQ(d.dots(), c.dots) << c.ticks;
    }
    EXPECT_TRUE(log.contains("no duration type for ticks 1"));
    TDuration m(DurationType::V_HALF);
    m.setDots(1);
    // Zero ticks give a measure duration, and here the earlier dot stays.
    m.setVal(0);
    EXPECT_EQ(m.type(), DurationType::V_MEASURE);
    EXPECT_EQ(m.dots(), 1);
}

TEST(TDurationTests, fitting_gives_the_longest_duration_not_longer_than_the_length)
{
    struct Case {
        Fraction length;
        int maxDots;
        TDuration expected;
    };
    // The result is the longest value not over the length, within maxDots. 7/8 gives a
    // double-dotted half with dots allowed and a plain half without. 8 wholes give a longa with
    // four dots, 4 + 2 + 1 + 1/2 + 1/4 = 7 3/4. Lengths below a 1024th, or zero, give invalid.
    const Case cases[] = {
        { Fraction(7, 8), 4, dur(DurationType::V_HALF, 2) },
        { Fraction(7, 8), 0, dur(DurationType::V_HALF) },
        { Fraction(1, 2048), 4, dur(DurationType::V_INVALID) },
        { Fraction(1, 1000), 4, dur(DurationType::V_1024TH) },
        { Fraction(8, 1), 4, dur(DurationType::V_LONG, 4) },
        // A 512th takes at most one dot.
        { Fraction(7, 2048), 4, dur(DurationType::V_512TH, 1) },
        { Fraction(0, 1), 4, dur(DurationType::V_INVALID) },
    };
    for (const Case& c : cases) {
        const TDuration d(c.length, true, c.maxDots);
        EXPECT_EQ(d, c.expected) << c.length.numerator() << "/" << c.length.denominator();
    }
    // Exact dotted values pass, such as 15/64 = 1/8 + 1/16 + 1/32 + 1/64, while 5/16 is no single
    // dotted value.
    EXPECT_TRUE(TDuration::isValid(Fraction(3, 8)));
    EXPECT_TRUE(TDuration::isValid(Fraction(15, 64)));
    EXPECT_FALSE(TDuration::isValid(Fraction(5, 16)));
    EXPECT_FALSE(TDuration::isValid(Fraction(0, 1)));
    EXPECT_FALSE(TDuration::isValid(Fraction(-1, 4)));
}

TEST(TDurationTests, shifting_moves_by_types_or_dotted_half_steps)
{
    struct Case {
        TDuration from;
        int steps;
        bool dotted;
        TDuration expected;
    };
    // Positive steps go shorter and negative steps longer. In dotted mode each step is half a
    // type, moving between plain and single-dotted values, so a double-dotted quarter steps to a
    // plain quarter. Stepping past the shortest or the longest type, or from a measure, gives
    // invalid.
    const Case cases[] = {
        { dur(DurationType::V_QUARTER), -1, false, dur(DurationType::V_HALF) },
        { dur(DurationType::V_64TH, 1), 4, false, dur(DurationType::V_INVALID, 1) },
        { dur(DurationType::V_QUARTER, 2), 1, true, dur(DurationType::V_QUARTER) },
        { dur(DurationType::V_QUARTER), 1, true, dur(DurationType::V_EIGHTH, 1) },
        { dur(DurationType::V_QUARTER), -1, true, dur(DurationType::V_QUARTER, 1) },
        { dur(DurationType::V_LONG), -1, true, dur(DurationType::V_INVALID) },
        { dur(DurationType::V_MEASURE), 1, false, dur(DurationType::V_INVALID) },
    };
    for (const Case& c : cases) {
        TDuration d = c.from;
        d.shiftType(c.steps, c.dotted);
        EXPECT_EQ(d, c.expected) << static_cast<int>(c.from.type()) << " by " << c.steps;
    }
}

TEST(TDurationTests, comparison_and_arithmetic)
{
    // Ordering follows length: zero before a quarter, a dotted quarter (3/8) before a half, and
    // invalid before a measure.
    EXPECT_TRUE(dur(DurationType::V_ZERO) < dur(DurationType::V_QUARTER));
    EXPECT_FALSE(dur(DurationType::V_QUARTER) < dur(DurationType::V_ZERO));
    EXPECT_TRUE(dur(DurationType::V_QUARTER, 1) < dur(DurationType::V_HALF));
    EXPECT_TRUE(dur(DurationType::V_INVALID) < dur(DurationType::V_MEASURE));
    EXPECT_TRUE(dur(DurationType::V_HALF) >= dur(DurationType::V_HALF));

    // Sums and differences that form a single value give that value, while a negative difference
    // and a sum with a measure give invalid.
    EXPECT_EQ(dur(DurationType::V_HALF) + dur(DurationType::V_QUARTER), dur(DurationType::V_HALF, 1));
    EXPECT_EQ(dur(DurationType::V_QUARTER) - dur(DurationType::V_HALF), dur(DurationType::V_INVALID));
    EXPECT_EQ(dur(DurationType::V_HALF) - dur(DurationType::V_QUARTER), dur(DurationType::V_QUARTER));
    EXPECT_FALSE((dur(DurationType::V_MEASURE) + dur(DurationType::V_QUARTER)).isValid());
}
