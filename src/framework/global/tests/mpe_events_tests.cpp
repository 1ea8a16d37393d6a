// The performance model's values: copy-on-write maps, articulation maps with their
// averaged effect, and note events that take their timing and curves from them.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "global/mpe/events.h"

using namespace orva;
using namespace orva::mpe;

namespace {
// A curve over the eleven points 0, 1000, ..., 10000, all of one value but for a peak at 5000.
ValuesCurve<short> mpeCurve(short value, short peak)
{
    // Keys run from 0 to 10000 in steps of 1000; on this scale HUNDRED_PERCENT is 10000.
    ValuesCurve<short> curve;
    for (int i = 0; i <= 10; ++i) {
        curve[static_cast<percentage_t>(i * 1000)] = i == 5 ? peak : value;
    }
    return curve;
}

ArticulationPattern mpePattern(percentage_t durationFactor, percentage_t timestampOffset,
                               short dynamicPeak = kNaturalDynamicLevel, short pitchPeak = 0)
{
    // One segment keyed at 0 covers the whole articulation. The dynamic curve sits at the natural
    // level and the pitch curve at 0, each with its own peak at 5000.
    ArticulationPatternSegment segment;
    segment.durationFactor = durationFactor;
    segment.timestampOffset = timestampOffset;
    segment.dynamicOffsets = mpeCurve(kNaturalDynamicLevel, dynamicPeak);
    segment.pitchPattern.pitchOffsets = mpeCurve(0, pitchPeak);
    ArticulationPattern pattern;
    pattern[0] = segment;
    return pattern;
}

void mpeAdd(ArticulationMap& map, ArticulationType type, const ArticulationPattern& pattern, int16_t pitchRange = 0,
            timestamp_t timestamp = 0, duration_t duration = 1000000)
{
    ArticulationMeta meta;
    meta.type = type;
    meta.pattern = pattern;
    meta.timestamp = timestamp;
    meta.overallDuration = duration;
    meta.overallPitchChangesRange = pitchRange;
    // Each entry occupies its articulation from 0 to HUNDRED_PERCENT.
    map.emplace(type, ArticulationAppliedData(std::move(meta), 0, HUNDRED_PERCENT));
}

NoteEvent mpeNote(const ArticulationMap& map, timestamp_t timestamp = 0, duration_t duration = 1000000,
                  dynamic_level_t level = kNaturalDynamicLevel, float userVelocity = 0.f)
{
    // The empty pitch curve at the end makes the note derive its pitch curve from the map; a
    // non-empty one is taken as given.
    return NoteEvent(timestamp, duration, 0, 0, 2400, level, map, 2.0, userVelocity, ValuesCurve<short>());
}
}

TEST(MpeSharedMapTests, copies_share_until_one_changes_and_the_other_keeps_what_it_had)
{
    SharedMap<int, int> a;
    EXPECT_TRUE(a.empty());
    a[1] = 10;
    // The copy shares storage with a until one side writes.
    SharedMap<int, int> b = a;
    EXPECT_TRUE(b.isSharedWith(a));

    // Writing through operator[] detaches b, so a keeps its single entry.
    b[2] = 20;
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);

    // Clearing a shared map leaves the other holder's map as it was.
    SharedMap<int, int> c = b;
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(b.size(), 2u);

    // Erasing a range detaches only when something goes.
    SharedMap<int, int> d = b;
    // Neither key 1 nor key 2 lies in 5..9, so nothing is erased and d stays shared.
    d.eraseRange(5, 9);
    EXPECT_TRUE(d.isSharedWith(b));
    // Exactly one of keys 1 and 2 goes, so one end of the range is left out.
    d.eraseRange(1, 2);
    EXPECT_FALSE(d.isSharedWith(b));
    EXPECT_EQ(d.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
}

TEST(MpeSharedMapTests, a_keyed_lookup_of_an_absent_key_raises_out_of_range_and_find_does_not)
{
    SharedHashMap<int, int> map;
    map[1] = 1;
    try {
        // at on an absent key throws std::out_of_range with the exact message checked below, while
        // findMutable answers nullptr instead.
        map.at(2);
        FAIL() << "no error raised";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "unordered_map::at: key not found");
    }
    EXPECT_EQ(map.findMutable(2), nullptr);
    ASSERT_NE(map.findMutable(1), nullptr);
}

TEST(MpeArticulationTests, types_keep_their_numbers_and_the_multi_note_ones_are_113_to_124)
{
    EXPECT_EQ(static_cast<int>(ArticulationType::Standard), 0);
    EXPECT_EQ(static_cast<int>(ArticulationType::GhostNote), 27);
    EXPECT_EQ(static_cast<int>(ArticulationType::Breath), 94);
    EXPECT_EQ(static_cast<int>(ArticulationType::Trill), 113);
    EXPECT_EQ(static_cast<int>(ArticulationType::Arpeggio), 120);

    // 113 and 124 are the first and last multi-note types, and their neighbours 112 and 125 pin
    // both ends.
    EXPECT_TRUE(isMultiNoteArticulation(static_cast<ArticulationType>(113)));
    EXPECT_TRUE(isMultiNoteArticulation(static_cast<ArticulationType>(124)));
    EXPECT_FALSE(isMultiNoteArticulation(static_cast<ArticulationType>(112)));
    EXPECT_FALSE(isMultiNoteArticulation(static_cast<ArticulationType>(125)));
}

TEST(MpeArticulationTests, a_profile_without_the_pattern_answers_one_shared_empty_pattern)
{
    ArticulationsProfile profile;
    profile.patterns[ArticulationType::Standard] = mpePattern(HUNDRED_PERCENT, 0);

    // Two different absent types return the same empty object, which is why their addresses
    // compare equal.
    const ArticulationPattern& first = profile.pattern(ArticulationType::Accent);
    const ArticulationPattern& second = profile.pattern(ArticulationType::Staccato);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(&first, &second);
    // With a fallback the fallback's pattern stands in.
    EXPECT_FALSE(profile.pattern(ArticulationType::Accent, ArticulationType::Standard).empty());
}

TEST(MpeArticulationTests, averages_of_several_articulations_count_only_those_that_move_each_value)
{
    ArticulationMap map;
    mpeAdd(map, ArticulationType::Staccato, mpePattern(8000, 0));
    mpeAdd(map, ArticulationType::Accent, mpePattern(5000, 1000));
    map.preCalculateAverageData();

    // Both duration factors count: (8000 + 5000) / 2 = 6500.
    EXPECT_EQ(map.averageDurationFactor(), 6500);
    // Only the offset that is not 0 counts.
    EXPECT_EQ(map.averageTimestampOffset(), 1000);

    // Timing uses the nominal 1000000 duration: 1000000 * 6500 / 10000 = 650000. The offset
    // 1000000 * 1000 / 10000 = 100000 moves the start.
    const NoteEvent event = mpeNote(map);
    EXPECT_EQ(event.arrangementCtx().actualDuration, 650000);
    EXPECT_EQ(event.arrangementCtx().actualTimestamp, 100000);

    // A loud one among natural ones: its curve is the average, the natural one adds nothing.
    ArticulationMap loud;
    mpeAdd(loud, ArticulationType::Standard, mpePattern(HUNDRED_PERCENT, 0));
    mpeAdd(loud, ArticulationType::Accent, mpePattern(HUNDRED_PERCENT, 0, 6000));
    loud.preCalculateAverageData();
    // Only the accent's peak of 6000 enters the mean. Away from 5000 the averaged curve keeps the
    // natural level.
    EXPECT_EQ(loud.averageAmplitudeLevel(), 6000);
    EXPECT_EQ(loud.averageDynamicOffsets().find(5000)->second, 6000);
    EXPECT_EQ(loud.averageDynamicOffsets().find(0)->second, kNaturalDynamicLevel);

    // An entry without a dynamic curve counts (its amplitude 0 is not natural) yet adds no point.
    ArticulationMap withEmpty;
    ArticulationPattern empty = mpePattern(HUNDRED_PERCENT, 0);
    {
        ArticulationPatternSegment segment = empty.begin()->second;
        segment.dynamicOffsets = ValuesCurve<short>();
        empty[0] = segment;
    }
    mpeAdd(withEmpty, ArticulationType::Tenuto, empty);
    mpeAdd(withEmpty, ArticulationType::Accent, mpePattern(HUNDRED_PERCENT, 0, 6000));
    withEmpty.preCalculateAverageData();
    // Both entries count: (0 + 6000) / 2 = 3000, for the amplitude and for point 5000 alike.
    EXPECT_EQ(withEmpty.averageAmplitudeLevel(), 3000);
    EXPECT_EQ(withEmpty.averageDynamicOffsets().find(5000)->second, 3000);
}

TEST(MpeArticulationTests, averaging_stops_at_the_eleventh_point_of_a_longer_curve)
{
    ArticulationPattern longer = mpePattern(HUNDRED_PERCENT, 0, 6000);
    {
        ArticulationPatternSegment segment = longer.begin()->second;
        // Keys every 500 from 0 to 9500, plus 10000, give the accent's curves 21 points, yet the
        // averaged curves keep 11.
        for (int i = 0; i < 20; ++i) {
            segment.dynamicOffsets[static_cast<percentage_t>(i * 500)] = 6000;
            segment.pitchPattern.pitchOffsets[static_cast<percentage_t>(i * 500)] = 10;
        }
        longer[0] = segment;
    }
    ArticulationMap map;
    mpeAdd(map, ArticulationType::Accent, longer);
    mpeAdd(map, ArticulationType::Tenuto, mpePattern(HUNDRED_PERCENT, 0, 7000, 20));
    map.preCalculateAverageData();
    EXPECT_EQ(map.averageDynamicOffsets().size(), 11u);
    EXPECT_EQ(map.averagePitchOffsets().size(), 11u);
}

TEST(MpeArticulationTests, an_empty_map_leaves_the_nominal_timing_and_the_constructed_averages)
{
    // preCalculateAverageData is not called here, so these are the values the map is constructed
    // with: 100 percent and no offset.
    const ArticulationMap map;
    EXPECT_EQ(map.averageDurationFactor(), HUNDRED_PERCENT);
    EXPECT_EQ(map.averageTimestampOffset(), 0);
    const NoteEvent event = mpeNote(map, 500, 1000);
    EXPECT_EQ(event.arrangementCtx().actualTimestamp, 500);
    EXPECT_EQ(event.arrangementCtx().actualDuration, 1000);

    // A plain articulation keeps the nominal timing too.
    ArticulationMap plain;
    mpeAdd(plain, ArticulationType::Standard, mpePattern(HUNDRED_PERCENT, 0));
    plain.preCalculateAverageData();
    const NoteEvent plainEvent = mpeNote(plain, 500, 1000);
    EXPECT_EQ(plainEvent.arrangementCtx().actualTimestamp, 500);
    EXPECT_EQ(plainEvent.arrangementCtx().actualDuration, 1000);
}

TEST(MpeArticulationTests, an_infinite_duration_keeps_the_nominal_timestamp_and_stays_infinite)
{
    ArticulationMap map;
    mpeAdd(map, ArticulationType::Staccato, mpePattern(5000, 1000));
    map.preCalculateAverageData();
    // The staccato would halve the duration and move the start, but with kInfiniteDuration neither
    // happens.
    const NoteEvent event = mpeNote(map, 700, kInfiniteDuration);
    EXPECT_EQ(event.arrangementCtx().actualTimestamp, 700);
    EXPECT_EQ(event.arrangementCtx().actualDuration, kInfiniteDuration);
}

TEST(MpeArticulationTests, the_pitch_curve_scales_by_the_range_in_hundreds_and_a_semitone_needs_none)
{
    struct Case {
        int16_t range;
        short expected;
    };
    // Ranges up to 100 leave the peak 3 as it is. Above that it is multiplied by range / 100, so
    // 150 gives 4.5, which comes out as 5, and 200 gives 6.
    const Case cases[] = { { 0, 3 }, { 50, 3 }, { 100, 3 }, { 150, 5 }, { 200, 6 } };
    for (const Case& c : cases) {
        ArticulationMap map;
        mpeAdd(map, ArticulationType::ContinuousGlissando, mpePattern(HUNDRED_PERCENT, 0, kNaturalDynamicLevel, 3),
               c.range);
        map.preCalculateAverageData();
        const NoteEvent event = mpeNote(map);
        EXPECT_EQ(event.pitchCtx().pitchCurve.find(5000)->second, c.expected) << "range " << c.range;
    }

    // A given pitch curve is taken as it is.
    ArticulationMap map;
    mpeAdd(map, ArticulationType::ContinuousGlissando, mpePattern(HUNDRED_PERCENT, 0, kNaturalDynamicLevel, 3), 200);
    map.preCalculateAverageData();
    const ValuesCurve<short> given { { 0, 0 }, { 10000, 77 } };
    const NoteEvent event(0, 1000, 0, 0, 2400, kNaturalDynamicLevel, map, 2.0, 0.f, given);
    // The note's pitch curve shares storage with the given one, so it was neither scaled nor
    // rebuilt.
    EXPECT_TRUE(event.pitchCtx().pitchCurve.isSharedWith(given));
}

TEST(MpeArticulationTests, the_expression_curve_peaks_at_the_level_the_note_reaches)
{
    ArticulationMap accent;
    mpeAdd(accent, ArticulationType::Accent, mpePattern(HUNDRED_PERCENT, 0, 5500));
    accent.preCalculateAverageData();
    // (5500 - 5000) / 500 * 500 + 4250 = 4750: the peak 5500 becomes 4750.
    const NoteEvent soft = mpeNote(accent, 0, 1000, 4250);
    EXPECT_EQ(soft.expressionCtx().expressionCurve.find(5000)->second, 4750);
    // With a user velocity of 0, no velocity override is set.
    EXPECT_FALSE(soft.expressionCtx().velocityOverride.has_value());

    // At the level the pattern was drawn for, the curve stays as it is.
    const NoteEvent natural = mpeNote(accent, 0, 1000, 5000, 0.5f);
    EXPECT_EQ(natural.expressionCtx().expressionCurve.find(5000)->second, 5500);
    ASSERT_TRUE(natural.expressionCtx().velocityOverride.has_value());
    EXPECT_FLOAT_EQ(*natural.expressionCtx().velocityOverride, 0.5f);

    // A curve of zeros stays zeros, also with an amplitude of 0.
    ArticulationPattern zeros = mpePattern(HUNDRED_PERCENT, 0);
    {
        ArticulationPatternSegment segment = zeros.begin()->second;
        segment.dynamicOffsets = mpeCurve(0, 0);
        zeros[0] = segment;
    }
    ArticulationMap silent;
    mpeAdd(silent, ArticulationType::Tenuto, zeros);
    silent.preCalculateAverageData();
    // The formula would give (0 - 5000) / 500 * 500 + 6000 = 1000 at each point, yet every point
    // stays 0.
    const NoteEvent quiet = mpeNote(silent, 0, 1000, 6000);
    for (const auto& point : quiet.expressionCtx().expressionCurve) {
        EXPECT_EQ(point.second, 0);
    }
}

// Notes of one articulation at one level hold one scaled curve; a curve changed after it was
// scaled is scaled afresh, not answered from what its earlier shape gave.
TEST(MpeArticulationTests, notes_of_one_articulation_and_level_share_their_scaled_curve)
{
    ArticulationPattern pattern = mpePattern(HUNDRED_PERCENT, 0, 5500);
    ArticulationMap accent;
    mpeAdd(accent, ArticulationType::Accent, pattern);
    accent.preCalculateAverageData();
    const NoteEvent first = mpeNote(accent, 0, 1000, 4250);
    const NoteEvent second = mpeNote(accent, 1000, 1000, 4250);
    const NoteEvent louder = mpeNote(accent, 2000, 1000, 5750);
    // Notes of the same articulation and level share one curve. At 5750 the peak becomes (5500 -
    // 5000) / 500 * 500 + 5750 = 6250.
    EXPECT_TRUE(first.expressionCtx().expressionCurve.isSharedWith(second.expressionCtx().expressionCurve));
    EXPECT_EQ(second.expressionCtx().expressionCurve.find(5000)->second, 4750);
    EXPECT_EQ(louder.expressionCtx().expressionCurve.find(5000)->second, 6250);

    // The curve changed after it was scaled: (6000 - 5000) / 500 * 500 + 4250 = 5250.
    ArticulationPatternSegment segment = pattern.begin()->second;
    segment.dynamicOffsets[5000] = 6000;
    ArticulationPattern changed;
    changed[0] = segment;
    ArticulationMap stronger;
    mpeAdd(stronger, ArticulationType::Accent, changed);
    stronger.preCalculateAverageData();
    EXPECT_EQ(mpeNote(stronger, 0, 1000, 4250).expressionCtx().expressionCurve.find(5000)->second, 5250);
    // The original map still scales to 4750 after the changed curve was scaled, so each curve's
    // shape keeps its own result.
    EXPECT_EQ(mpeNote(accent, 0, 1000, 4250).expressionCtx().expressionCurve.find(5000)->second, 4750);
}

TEST(MpeArticulationTests, a_share_of_an_articulation_takes_its_segment_and_scales_its_ranges_by_the_end)
{
    ArticulationPattern pattern = mpePattern(HUNDRED_PERCENT, 0);
    {
        ArticulationPatternSegment later = pattern.begin()->second;
        later.durationFactor = 4000;
        pattern[5000] = later;
    }
    ArticulationMap map;
    mpeAdd(map, ArticulationType::Legato, pattern, 200);
    mpeAdd(map, ArticulationType::Standard, mpePattern(HUNDRED_PERCENT, 0));

    // The share from 5000 to 7500 starts at the second segment, whose duration factor is 4000. The
    // pitch range 200 is scaled by the end: 200 * 7500 / 10000 = 150. The averages are refreshed
    // without a preCalculateAverageData call.
    map.updateOccupiedRange(ArticulationType::Legato, 5000, 7500);
    const ArticulationAppliedData& legato = map.find(ArticulationType::Legato)->second;
    EXPECT_EQ(legato.occupiedFrom, 5000);
    EXPECT_EQ(legato.occupiedTo, 7500);
    EXPECT_EQ(legato.appliedPatternSegment.durationFactor, 4000);
    EXPECT_EQ(legato.occupiedPitchChangesRange, 150);
    // The averages follow: (4000 + 10000) / 2.
    EXPECT_EQ(map.averageDurationFactor(), 7000);

    // A share past every segment takes the first one; an absent type is ignored.
    map.updateOccupiedRange(ArticulationType::Legato, 9000, 9500);
    EXPECT_EQ(map.find(ArticulationType::Legato)->second.appliedPatternSegment.durationFactor, HUNDRED_PERCENT);
    // Accent is not in the map, and this call does not add it.
    map.updateOccupiedRange(ArticulationType::Accent, 0, 5000);
    EXPECT_FALSE(map.contains(ArticulationType::Accent));
}
