// Beam heights in quarter spaces: which positions a beam may take, how the ends move to
// reach one, the minimum stems, and the slant by interval and length.

#include <gtest/gtest.h>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rendering/score/beamtremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Builds the layout data the position and slant tests share: a direction, a beam spacing (3 unless
// given) and a fixed spatium, so offsets in spaces turn into exact pixel values; for example, an
// eighth of a space is 0.125 × 24.8 = 3.1.
BeamBase::LayoutData beamData(bool up, int spacing = 3)
{
    BeamBase::LayoutData ld;
    ld.beamType = 1;
    ld.up = up;
    ld.beamSpacing = spacing;
    ld.spatium = 24.8;
    return ld;
}
}

// Positions count in quarter spaces, and their residue mod 4 sorts them: 8 (residue 0) straddles a
// line, 9 (1) hangs from one, 10 (2) is mid-space and 11 (3) sits on one. A sloped beam's start
// takes residue 3 but not 1, and its far end the reverse. Position 18 is also residue 2, so it is
// refused only while it lies inside the band that the flat and outer flags select.
TEST(BeamPositionTests, valid_beam_positions_by_residue)
{
    struct Case {
        bool up;
        int pos;
        bool isStart;
        bool isAscending;
        bool isFlat;
        int lines;
        bool isOuter;
        bool expected;
        const char* label;
    };
    const Case cases[] = {
        { false, 8, true, false, true, 5, true, true, "straddling the middle line" },
        { false, 9, true, false, true, 5, true, true, "hanging from a line, flat" },
        { false, 10, true, false, true, 5, true, false, "mid-space is never valid inside the staff" },
        { false, 11, true, false, true, 5, true, true, "sitting on a line, flat" },
        { true, 9, true, false, false, 5, false, false, "sloped start end refuses residue 1" },
        { true, 11, true, false, false, 5, false, true, "sloped start end takes residue 3" },
        { true, 9, false, false, false, 5, false, true, "sloped far end takes residue 1" },
        { true, 11, false, false, false, 5, false, false, "sloped far end refuses residue 3" },
        { false, -6, true, false, true, 5, true, true, "mid-space above the staff is fine" },
        { false, 18, true, false, false, 5, false, false, "wide band still holds 18" },
        { false, 18, true, false, true, 5, true, true, "narrow band ends before 18" },
        { false, 0, true, false, false, 1, true, true, "one-line staff: on the line" },
        { false, 2, true, false, true, 1, true, true, "one-line staff: outside the narrow band" },
        { false, 2, true, false, false, 1, false, false, "one-line staff: inside the wide band" },
        { false, -1, true, false, true, 1, true, true, "one-line staff: residue 3 flat" },
    };
    // The trace carries the label, so a failure names its case and not just the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BeamTremoloLayout::isValidBeamPosition(c.up, c.pos, c.isStart, c.isAscending, c.isFlat, c.lines, c.isOuter),
                  c.expected);
    }
}

// The outer beam's offset from the inner one grows by the beam spacing for each further beam that
// still fits: a down beam at 8 with three beams reaches 8 + 3 + 3, giving 6. At 14 only one more
// beam fits, giving 3. Up beams count in negative steps, and a single beam stays at 0.
TEST(BeamPositionTests, outer_beam_offset_counts_only_beams_inside_the_staff)
{
    struct Case {
        bool up;
        int inner;
        int count;
        int expected;
        const char* label;
    };
    const Case cases[] = {
        { false, 8, 3, 6, "two more beams below the middle line" },
        { false, 14, 3, 3, "the third beam would leave the staff" },
        { true, 8, 3, -6, "up beam counts upwards" },
        { true, 2, 3, -3, "up beam near the top line" },
        { false, 8, 1, 0, "a single beam is its own outer beam" },
    };
    // Each case gets fresh data from beamData, so the direction is the only thing that changes
    // between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BeamBase::LayoutData ld = beamData(c.up);
        EXPECT_EQ(BeamTremoloLayout::getOuterBeamPosOffset(&ld, c.inner, c.count, 5), c.expected);
    }
}

// With spacing 3, positions −2, 2, 14 and 18 are accepted and 6 is not; with spacing 4, neither −2
// nor 14 holds.
TEST(BeamPositionTests, four_beam_exception_positions_hold_only_with_normal_spacing)
{
    struct Case {
        int spacing;
        int pos;
        bool expected;
    };
    const Case cases[] = { { 3, -2, true }, { 3, 2, true }, { 3, 14, true }, { 3, 18, true }, { 3, 6, false },
                           { 4, -2, false }, { 4, 14, false } };
    for (Case c : cases) {
        SCOPED_TRACE(::testing::Message() << "spacing " << c.spacing << " pos " << c.pos);
        EXPECT_EQ(BeamTremoloLayout::is64thBeamPositionException(c.spacing, c.pos, 5), c.expected);
    }
}

// The result is the step that turns an invalid outer position into a valid one: a mid-space 10
// moves by +1 for a down beam and −1 for an up beam. A line position (8) and a position above the
// staff (−6) need no step, so they give 0.
TEST(BeamPositionTests, valid_offset_moves_away_from_the_notes)
{
    struct Case {
        bool up;
        int outer;
        int count;
        bool isFlat;
        int expected;
        const char* label;
    };
    const Case cases[] = {
        { false, 10, 1, true, 1, "down beam in mid-space goes down" },
        { true, 10, 1, true, -1, "up beam in mid-space goes up" },
        { true, -6, 1, true, 0, "above the staff nothing moves" },
        { false, 8, 1, true, 0, "on a line nothing moves" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BeamBase::LayoutData ld = beamData(c.up);
        EXPECT_EQ(BeamTremoloLayout::findValidBeamOffset(&ld, c.outer, c.count, 5, true, false, c.isFlat), c.expected);
    }
}

// setValidBeamPositions changes both ends in place. A flat beam moves them together off mid-space,
// to 11 for a down beam or 9 for an up beam. A sloped down beam moves each end to its own residue:
// 13 becomes 15 (residue 3) and 10 becomes 12 (residue 0).
TEST(BeamPositionTests, set_valid_positions_for_flat_and_sloped_beams)
{
    struct Case {
        bool up;
        int dictator;
        int pointer;
        bool isFlat;
        int expectedDictator;
        int expectedPointer;
        const char* label;
    };
    const Case cases[] = {
        { false, 10, 10, true, 11, 11, "flat down beam leaves mid-space downwards" },
        { true, 10, 10, true, 9, 9, "flat up beam leaves mid-space upwards" },
        { false, 13, 10, false, 15, 12, "each end of a sloped beam takes its own residue" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BeamBase::LayoutData ld = beamData(c.up);
        int d = c.dictator;
        int p = c.pointer;
        BeamTremoloLayout::setValidBeamPositions(&ld, d, p, 1, 1, 5, true, c.isFlat, false);
        EXPECT_EQ(d, c.expectedDictator);
        EXPECT_EQ(p, c.expectedPointer);
    }
}

// Makes bare chords in the fixture's segment; m_items owns them, and any tremolo joined to them,
// for the rest of the test.
class BeamStrokeTests : public tes::engraving::tests::ItemTestScoreFixture
{
protected:
    // Only the duration type is set, which is all the stroke and stem-length tests read.
    Chord* chordOf(DurationType t)
    {
        Chord* c = Factory::createChord(segment, false);
        c->setDurationType(t);
        m_items.emplace_back(c);
        return c;
    }

    // Last made, first gone: a tremolo lets go of its chords before they go.
    void TearDown() override
    {
        while (!m_items.empty()) {
            m_items.pop_back();
        }
    }

    // The order of insertion decides the order of destruction in TearDown.
    std::vector<std::unique_ptr<EngravingItem>> m_items;
};

// The beam exists only so that ld.beam is set. Minimum stems in quarter spaces grow by 2 up to the
// 32nd and then by 3 per added beam, from 11 for an eighth to 30 for a 1024th.
TEST_F(BeamStrokeTests, min_stem_length_by_beam_count)
{
    Beam beam(nullptr);
    BeamBase::LayoutData ld = beamData(true);
    ld.beam = &beam;
    struct Case {
        DurationType type;
        int expected;
    };
    const Case cases[] = { { DurationType::V_EIGHTH, 11 }, { DurationType::V_16TH, 13 }, { DurationType::V_32ND, 15 },
                           { DurationType::V_64TH, 18 }, { DurationType::V_128TH, 21 }, { DurationType::V_256TH, 24 },
                           { DurationType::V_512TH, 27 }, { DurationType::V_1024TH, 30 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(BeamTremoloLayout::minStemLength(chordOf(c.type), &ld), c.expected);
    }
}

// An eighth tremolo between two 1024ths counts 9 strokes: the 1024th's 8 beams plus the tremolo's
// 1. That is past the table's range, so the length is capped at the 1024th's 30 and a line is
// logged.
TEST_F(BeamStrokeTests, min_stem_length_of_nine_strokes_is_logged_and_capped)
{
    Beam beam(nullptr);
    Chord* c = chordOf(DurationType::V_1024TH);
    Chord* other = chordOf(DurationType::V_1024TH);
    TremoloTwoChord* trem = Factory::createTremoloTwoChord(c);
    m_items.emplace_back(trem);
    trem->setTremoloType(TremoloType::C8);
    trem->setChord1(c);
    trem->setChord2(other);

    BeamBase::LayoutData ld;
    ld.beamType = 2;
    ld.trem = trem;
    ld.beam = &beam;
    ASSERT_EQ(BeamTremoloLayout::strokeCount(&ld, c), 9);

    // The recorder only catches lines written while it exists, so it is created just before the
    // call.
    ivra::logger::testing::LineRecorder log;
    EXPECT_EQ(BeamTremoloLayout::minStemLength(c, &ld), 30);
    EXPECT_TRUE(log.contains("Beam count 9 out of range (7)"));
}

// Without a beam, only the tremolo's own strokes count (3 for a 32nd tremolo); once ld.beam is
// set, the sixteenths' 2 beams are added, giving 5.
TEST_F(BeamStrokeTests, tremolo_outside_a_beam_counts_only_its_strokes)
{
    Chord* c = chordOf(DurationType::V_16TH);
    Chord* other = chordOf(DurationType::V_16TH);
    TremoloTwoChord* trem = Factory::createTremoloTwoChord(c);
    m_items.emplace_back(trem);
    trem->setTremoloType(TremoloType::C32);
    trem->setChord1(c);
    trem->setChord2(other);
    BeamBase::LayoutData ld;
    ld.beamType = 2;
    ld.trem = trem;
    EXPECT_EQ(BeamTremoloLayout::strokeCount(&ld, c), 3);
    Beam beam(nullptr);
    ld.beam = &beam;
    EXPECT_EQ(BeamTremoloLayout::strokeCount(&ld, c), 5);
}

// With 9 strokes, shortening the anchors must still leave a flat beam (both ends equal) at a
// bounded height, starting from both ends at 10.
TEST_F(BeamStrokeTests, anchor_shortening_with_nine_strokes_stays_bounded)
{
    Beam beam(nullptr);
    Chord* c1 = chordOf(DurationType::V_1024TH);
    Chord* c2 = chordOf(DurationType::V_1024TH);
    TremoloTwoChord* trem = Factory::createTremoloTwoChord(c1);
    m_items.emplace_back(trem);
    trem->setTremoloType(TremoloType::C8);
    trem->setChord1(c1);
    trem->setChord2(c2);
    BeamBase::LayoutData ld;
    ld.beamType = 2;
    ld.trem = trem;
    ld.beam = &beam;
    ld.up = true;
    ld.beamSpacing = 3;
    std::vector<ChordRest*> crs { c1, c2 };
    int dictator = 10;
    int pointer = 10;
    BeamTremoloLayout::offsetBeamWithAnchorShortening(&ld, crs, dictator, pointer, 5, true, 40, 8);
    EXPECT_EQ(dictator, pointer);
    EXPECT_LE(std::abs(dictator), 400);
}

// Equal ends constrain the beam to flat (1). Two notes, or an empty note list, leave the slope
// free (0).
TEST(BeamSlantTests, slope_constraint_of_short_and_flat_groups)
{
    BeamBase::LayoutData ld = beamData(true);
    ld.notes = { { 4, 0 }, { 6, 0 } };
    const BeamBase::NotePosition a(4, 0);
    const BeamBase::NotePosition b(6, 0);
    EXPECT_EQ(BeamTremoloLayout::getSlopeConstraint(&ld, a, a), 1) << "equal ends are flat";
    EXPECT_EQ(BeamTremoloLayout::getSlopeConstraint(&ld, a, b), 0) << "two elements or fewer slant freely";
    ld.notes.clear();
    EXPECT_EQ(BeamTremoloLayout::getSlopeConstraint(&ld, a, b), 0) << "no notes, no constraint";
}

// Only the dictator moves, and the pointer stays at 8. A wide interval steps it two positions
// towards the beam side and a second steps it one. A second beam at normal spacing limits the step
// to one. A dictator far from the middle line, or an interval of 0, leaves it where it is.
TEST(BeamSlantTests, middle_line_slant_steps_one_or_two_positions)
{
    struct Case {
        bool up;
        int dictator;
        int interval;
        int desiredSlant;
        int beamCount;
        int expected;
        const char* label;
    };
    const Case cases[] = {
        { true, 8, 3, 0, 1, 6, "wide interval: two positions up" },
        { true, 8, 1, 0, 1, 7, "a second: one position" },
        { false, 9, 3, 0, 1, 10, "down beam moves down" },
        { true, 8, 3, 0, 2, 7, "two beams of normal spacing: one position" },
        { true, 5, 3, 0, 1, 5, "dictator too far from the middle: untouched" },
        { true, 8, 0, 0, 1, 8, "no interval: untouched" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const BeamBase::LayoutData ld = beamData(c.up);
        int d = c.dictator;
        int p = 8;
        BeamTremoloLayout::addMiddleLineSlant(&ld, d, p, c.beamCount, 8, c.interval, c.desiredSlant);
        EXPECT_EQ(d, c.expected);
        EXPECT_EQ(p, 8);
    }
}

// A flat group of three beams whose dictator lies on a line (residue 0) is shifted an eighth of a
// space away from the notes, and the beam distance grows by a sixteenth of a space: an up beam's
// anchor goes from 100 to 96.9 and beamDist from 10 to 11.55. Residues 3 and 1 leave both values
// as they were.
TEST(BeamSlantTests, eighth_space_slant_of_flat_three_beam_groups)
{
    struct Case {
        bool up;
        int dictator;
        double expectedDy;
        const char* label;
    };
    const Case cases[] = {
        { true, 8, -0.125, "up, on a line: lifted an eighth of a space" },
        { true, 7, 0.0, "up, sitting on a line: kept" },
        { false, 8, 0.125, "down, on a line: lowered" },
        { false, 9, 0.0, "down, hanging from a line: kept" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        BeamBase::LayoutData ld = beamData(c.up);
        ld.beamDist = 10.0;
        orva::PointF anchor(0.0, 100.0);
        BeamTremoloLayout::add8thSpaceSlant(&ld, anchor, c.dictator, c.dictator, 3, 2, c.dictator, true);
        EXPECT_DOUBLE_EQ(anchor.y(), 100.0 + c.expectedDy * ld.spatium);
        EXPECT_DOUBLE_EQ(ld.beamDist, c.expectedDy == 0.0 ? 10.0 : 10.0 + ld.spatium / 16);
    }
}
