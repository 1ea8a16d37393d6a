// Swing playback adjustments of chords in a measure.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/swing.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
//! One 4/4 measure on one staff holding chords of the given lengths (in 1920ths).
struct SwingMeasure {
    // Chords are placed end to end from tick 0, each in its own chord-rest segment on track 0;
    // because the measure starts at tick 0, the relative tick passed to getSegmentR equals the
    // absolute one.
    explicit SwingMeasure(const std::vector<int>& lengths)
        : score(tests::makeTestScore(1))
    {
        measure = Factory::createMeasure(score->rootItem()->dummy()->system());
        measure->setTick(Fraction(0, 1));
        measure->setTicks(Fraction(1, 1));
        measure->setTimesig(Fraction(4, 4));
        score->measures()->append(measure);
        int tick = 0;
        for (int len : lengths) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction::fromTicks(tick));
            Chord* c = Factory::createChord(s);
            c->setTrack(0);
            c->setTicks(Fraction::fromTicks(len));
            s->add(c);
            chords.push_back(c);
            tick += len;
        }
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
    std::vector<Chord*> chords;
};
}

TEST(SwingTests, swing_pairs_lengthen_the_first_and_delay_the_second)
{
    struct Case {
        const char* label;
        std::vector<int> lengths;
        int ratio;
        size_t chord;
        double offset;
        double multiplier;
    };
    // Lengths are in 1920ths, so 240 is an eighth. With a ratio of 66 the first eighth of a pair
    // is scaled by 2 × 66 / 100 = 1.32 and ends at 316.8 ticks, so the second starts 0.32 × 240 =
    // 76.8 ticks late and keeps 0.68 × 240 = 163.2, closing the pair at 480.
    const Case cases[] = {
        { "first eighth of a pair", { 240, 240, 480 }, 66, 0, 0.0, 1.32 },
        { "second eighth of a pair", { 240, 240, 480 }, 66, 1, 0.32, 0.68 },
        { "straight ratio", { 240, 240, 480 }, 50, 1, 0.0, 1.0 },
        { "sixteenths are not swung", { 120, 120, 240, 480 }, 66, 2, 0.0, 1.0 },
        { "eighth before sixteenths keeps its length", { 240, 120, 120, 480 }, 66, 0, 0.0, 1.0 },
        { "quarter ends on a pair boundary", { 480, 480 }, 66, 0, 0.0, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SwingMeasure m(c.lengths);
        // The parameters are the swing unit (240, an eighth) and the ratio in percent, where 50 is
        // straight. An eighth that sits next to sixteenths stays straight, and a quarter that
        // spans a whole 480-tick pair is not stretched.
        const Swing::ChordDurationAdjustment adj = Swing::applySwing(m.chords.at(c.chord), SwingParameters { 240, c.ratio });
        EXPECT_NEAR(adj.startOffset, c.offset, 1e-9);
        EXPECT_NEAR(adj.durationMultiplier, c.multiplier, 1e-9);
    }
}

TEST(SwingTests, zero_unit_or_zero_length_leaves_the_chord_alone)
{
    SwingMeasure m({ 240, 240 });
    // A swing unit of 0 gives the neutral adjustment, offset 0 and multiplier 1, even for the
    // second eighth of a pair.
    Swing::ChordDurationAdjustment adj = Swing::applySwing(m.chords[1], SwingParameters { 0, 66 });
    EXPECT_DOUBLE_EQ(adj.startOffset, 0.0);
    EXPECT_DOUBLE_EQ(adj.durationMultiplier, 1.0);

    // A zero-length chord is left alone in the same way under a normal 240 unit.
    m.chords[1]->setTicks(Fraction(0, 1));
    adj = Swing::applySwing(m.chords[1], SwingParameters { 240, 66 });
    EXPECT_DOUBLE_EQ(adj.startOffset, 0.0);
    EXPECT_DOUBLE_EQ(adj.durationMultiplier, 1.0);
}
