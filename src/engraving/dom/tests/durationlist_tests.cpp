// Writing a length as notatable durations: greedily, and along the metre of the measure.
// Also the lengths of duration elements under tuplets and local time signatures.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::testing::DebugLogRecorder;

namespace {
// Builds a duration of the given type with that many dots.
TDuration dlDur(DurationType t, int dots = 0)
{
    TDuration d(t);
    d.setDots(dots);
    return d;
}

class DurationListScoreTests : public tes::engraving::tests::ItemTestScoreFixture
{
};

// Takes plain ticks for the length and for its start within the measure; the measure is optional.
std::vector<TDuration> dlRhythmic(int ticks, bool isRest, int rtick, const TimeSigFrac& sig, Measure* m = nullptr)
{
    return toRhythmicDurationList(Fraction::fromTicks(ticks), isRest, Fraction::fromTicks(rtick), sig, m, 4);
}
}

TEST(DurationListTests, greedy_list_takes_the_longest_piece_first)
{
    DebugLogRecorder log;
    // Without dots, 7/8 needs a half, a quarter and an eighth; with two dots allowed it fits in
    // one double-dotted half, 1/2 + 1/4 + 1/8.
    EXPECT_EQ(toDurationList(Fraction(7, 8), false, 0),
              (std::vector<TDuration> { dlDur(DurationType::V_HALF), dlDur(DurationType::V_QUARTER),
                                        dlDur(DurationType::V_EIGHTH) }));
    EXPECT_EQ(toDurationList(Fraction(7, 8), true, 2), (std::vector<TDuration> { dlDur(DurationType::V_HALF, 2) }));
    // A zero or negative length gives no pieces.
    EXPECT_TRUE(toDurationList(Fraction(0, 1), true, 4).empty());
    EXPECT_TRUE(toDurationList(Fraction(-1, 4), true, 4).empty());

    // A third is no sum of durations: the pieces run down to the 1024th and the rest is logged.
    const std::vector<TDuration> third = toDurationList(Fraction(1, 3), false, 0, true);
    ASSERT_FALSE(third.empty());
    // The quarter is the longest piece within 1/3, and each later piece is no longer than the one
    // before.
    EXPECT_EQ(third.front(), dlDur(DurationType::V_QUARTER));
    EXPECT_EQ(third.back(), dlDur(DurationType::V_1024TH));
    for (size_t i = 1; i < third.size(); ++i) {
        EXPECT_LE(third[i], third[i - 1]);
    }
    EXPECT_TRUE(log.contains("toDurationList:: rest remains"));
}

TEST(DurationListTests, rhythmic_list_follows_the_metre)
{
    const TimeSigFrac fourFour(4, 4);
    const TimeSigFrac sixEight(6, 8);
    const TimeSigFrac threeFour(3, 4);
    struct Case {
        const char* what;
        TimeSigFrac sig;
        int ticks;
        bool isRest;
        int rtick;
        std::vector<TDuration> expected;
    };
    // Lengths are in ticks, with a quarter at 480. For the syncopated half starting at 240, beat 3
    // is at 960, so the piece before it is 720 ticks, a dotted quarter, and the 240 ticks left are
    // an eighth. The dotted quarter from 240 in 6/8 breaks at 720 into a quarter and an eighth.
    // Rests split where notes of the same span stay whole, as the paired half and 6/8 quarter
    // cases show.
    const Case cases[] = {
        { "half note on beat 2 stays", fourFour, 960, false, 480, { dlDur(DurationType::V_HALF) } },
        { "half rest on beat 2 splits at beat 3", fourFour, 960, true, 480,
          { dlDur(DurationType::V_QUARTER), dlDur(DurationType::V_QUARTER) } },
        { "syncopated half splits at beat 3", fourFour, 960, false, 240,
          { dlDur(DurationType::V_QUARTER, 1), dlDur(DurationType::V_EIGHTH) } },
        { "dotted half on the downbeat stays", fourFour, 1440, false, 0, { dlDur(DurationType::V_HALF, 1) } },
        { "eighth between sixteenths stays", fourFour, 240, false, 120, { dlDur(DurationType::V_EIGHTH) } },
        { "quarter on the second eighth of 6/8 stays", sixEight, 480, false, 240, { dlDur(DurationType::V_QUARTER) } },
        { "quarter rest there splits", sixEight, 480, true, 240,
          { dlDur(DurationType::V_EIGHTH), dlDur(DurationType::V_EIGHTH) } },
        { "dotted quarter across the 6/8 beat splits", sixEight, 720, false, 240,
          { dlDur(DurationType::V_QUARTER), dlDur(DurationType::V_EIGHTH) } },
        { "half rest across beats of 3/4 splits", threeFour, 960, true, 480,
          { dlDur(DurationType::V_QUARTER), dlDur(DurationType::V_QUARTER) } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dlRhythmic(c.ticks, c.isRest, c.rtick, c.sig), c.expected) << c.what;
    }
}

TEST(DurationListTests, every_rhythmic_split_adds_up_to_the_length)
{
    // Spans at every eighth position and of every length within a 4/4 and a 6/8 bar.
    for (const TimeSigFrac sig : { TimeSigFrac(4, 4), TimeSigFrac(6, 8) }) {
        // One bar in ticks: the numerator times dUnitTicks().
        const int bar = sig.num() * sig.dUnitTicks();
        for (int start = 0; start < bar; start += 120) {
            // Starts and lengths move in 120-tick steps and never run past the end of the bar.
            for (int len = 120; start + len <= bar; len += 120) {
                for (bool rest : { false, true }) {
                    Fraction sum(0, 1);
                    for (const TDuration& d : dlRhythmic(len, rest, start, sig)) {
                        ASSERT_TRUE(d.isValid());
                        sum += d.fraction();
                    }
                    // Whatever split is chosen, the pieces must add back to the length exactly.
                    EXPECT_EQ(sum, Fraction::fromTicks(len)) << sig.num() << "/" << sig.den() << " at " << start
                                                             << " for " << len;
                }
            }
        }
    }
}

TEST_F(DurationListScoreTests, rhythmic_list_of_a_whole_measure_rest_is_a_measure_rest)
{
    Measure* m = tes::engraving::tests::appendTestMeasures(score.get(), 1).front();
    m->setTimesig(Fraction(4, 4));
    // With the measure given, a rest that fills all of it becomes one measure rest, while a note
    // of the same length stays a whole note.
    const std::vector<TDuration> l = toRhythmicDurationList(Fraction(1, 1), true, Fraction(0, 1), TimeSigFrac(4, 4),
                                                            m, 4);
    EXPECT_EQ(l, (std::vector<TDuration> { TDuration(DurationType::V_MEASURE) }));
    // A note of the same length is a whole note.
    EXPECT_EQ(toRhythmicDurationList(Fraction(1, 1), false, Fraction(0, 1), TimeSigFrac(4, 4), m, 4),
              (std::vector<TDuration> { dlDur(DurationType::V_WHOLE) }));
}

TEST_F(DurationListScoreTests, pickup_measure_counts_beats_as_in_a_full_measure)
{
    // Three quarters under 4/4: its start is beat 2, so a half rest there splits at beat 3.
    Measure* m = tes::engraving::tests::appendTestMeasures(score.get(), 1, Fraction(3, 4)).front();
    m->setTimesig(Fraction(4, 4));
    ASSERT_TRUE(m->isAnacrusis());
    EXPECT_EQ(toRhythmicDurationList(Fraction(1, 2), true, Fraction(0, 1), TimeSigFrac(4, 4), m, 4),
              (std::vector<TDuration> { dlDur(DurationType::V_QUARTER), dlDur(DurationType::V_QUARTER) }));
}

TEST(DurationListTests, empty_length_gives_an_empty_rhythmic_list)
{
    tes::engraving::testing::DebugLogRecorder log;
    // The logged text is the failed condition, that the length must be greater than zero.
    EXPECT_TRUE(toRhythmicDurationList(Fraction(0, 1), false, Fraction(0, 1), TimeSigFrac(4, 4), nullptr, 4).empty());
    EXPECT_TRUE(log.contains("l > Fraction(0, 1)"));
}

TEST(DurationListTests, forced_splits_by_metre)
{
    using B = BeatType;
    struct Case {
        bool isRest;
        B start;
        B end;
        int crossed;
        B strongest;
        TimeSigFrac sig;
        bool split;
    };
    // Paired rows differ only in isRest: the same span splits as a rest but not as a note (rows
    // five and six, seven and eight). In 5/4, an irregular metre, the split is forced.
    const Case cases[] = {
        { false, B::Downbeat, B::SimpleUnstressed, 2, B::SimpleStressed, TimeSigFrac(5, 4), true }, // irregular
        { true, B::Downbeat, B::SimpleUnstressed, 1, B::SimpleUnstressed, TimeSigFrac(3, 4), true },
        { false, B::Subbeat, B::Subbeat, 2, B::SimpleStressed, TimeSigFrac(4, 4), true },
        { false, B::SimpleUnstressed, B::SimpleUnstressed, 1, B::SimpleStressed, TimeSigFrac(4, 4), false },
        { false, B::Subbeat, B::SimpleUnstressed, 1, B::SimpleUnstressed, TimeSigFrac(4, 4), false },
        { true, B::Subbeat, B::SimpleUnstressed, 1, B::SimpleUnstressed, TimeSigFrac(4, 4), true },
        { false, B::CompoundSubbeat, B::CompoundSubbeat, 1, B::CompoundSubbeat, TimeSigFrac(6, 8), false },
        { true, B::CompoundSubbeat, B::CompoundSubbeat, 1, B::CompoundSubbeat, TimeSigFrac(6, 8), true },
        { false, B::Downbeat, B::CompoundStressed, 2, B::CompoundSubbeat, TimeSigFrac(6, 8), false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(forceRhythmicSplit(c.isRest, c.start, c.end, c.crossed, c.strongest, c.sig), c.split)
            << int(c.start) << "-" << int(c.end) << " over " << int(c.strongest);
    }
}

TEST_F(DurationListScoreTests, duration_element_lengths_under_tuplets_and_local_time)
{
    Chord* c = Factory::createChord(segment);
    c->setTrack(0);
    c->setTicks(Fraction(1, 8));
    // Outside any tuplet, the global length equals the written length.
    EXPECT_EQ(c->globalTicks(), Fraction(1, 8));

    Tuplet outer(nullptr);
    outer.setRatio(Fraction(5, 4));
    Tuplet inner(nullptr);
    inner.setRatio(Fraction(3, 2));
    inner.setTuplet(&outer);
    c->setTuplet(&inner);
    // The ratios apply from the inner tuplet outwards: 1/8 × 2/3 × 4/5 = 8/120 = 1/15.
    EXPECT_EQ(c->globalTicks(), Fraction(1, 15));
    EXPECT_EQ(c->topTuplet(), &outer);
    // Unlinking restores the plain 1/8, and inner is then detached from outer as well.
    c->setTuplet(nullptr);
    EXPECT_EQ(c->globalTicks(), Fraction(1, 8));
    inner.setTuplet(nullptr);

    // A local time signature with stretch 2 halves the sounding length.
    Segment* ts = Factory::createSegment(nullptr, SegmentType::TimeSig, Fraction(0, 1));
    ts->setScore(score.get());
    TimeSig* sig = Factory::createTimeSig(ts);
    sig->setTrack(0);
    sig->setParent(ts);
    sig->setSig(Fraction(4, 4));
    sig->setStretch(Fraction(2, 1));
    score->staff(0)->addTimeSig(sig);
    c->setTicks(Fraction(1, 4));
    // Stretch 2 turns the written 1/4 into 1/8, a factor of 0.5.
    EXPECT_EQ(c->actualTicks(), Fraction(1, 8));
    EXPECT_FLOAT_EQ(c->timeStretchFactor(), 0.5f);
    // The time signature is taken off the staff before it and its segment are deleted below.
    score->staff(0)->removeTimeSig(sig);

    // An element without length does not divide by zero.
    c->setTicks(Fraction(0, 1));
    // With zero ticks the factor falls back to 1.
    EXPECT_FLOAT_EQ(c->timeStretchFactor(), 1.0f);

    // The duration property takes fractions only.
    EXPECT_TRUE(c->setProperty(Pid::DURATION, 5));
    EXPECT_EQ(c->ticks(), Fraction(0, 1));
    EXPECT_TRUE(c->setProperty(Pid::DURATION, PropertyValue::fromValue(Fraction(3, 8))));
    EXPECT_EQ(c->getProperty(Pid::DURATION).value<Fraction>(), Fraction(3, 8));
    // The test created the chord, the time signature and its segment itself, so it deletes them
    // here.
    delete c;
    delete sig;
    delete ts;
}
