// Rest layout: the line of a rest for one and several voices, merged rests, and the moves that
// keep rests clear of chords and of each other.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/restlayout.h"

#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
class RestLayoutTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.chords = false;
        score = makeScore(spec);
        measure = score->firstMeasure();
        segment = measure->first(SegmentType::ChordRest);
        sp = score->style().spatium();
    }

    //! Puts a rest of that length in the voice of the upper staff at the first beat.
    Rest* putRest(voice_idx_t voice, const Fraction& len)
    {
        clearTrack(voice);
        Rest* r = PianoScoreBuilder::addRest(segment, voice, len);
        if (len == measure->ticks()) {
            r->setDurationType(TDuration(DurationType::V_WHOLE));
        }
        return r;
    }

    Chord* putChord(voice_idx_t voice, const std::vector<int>& pitches)
    {
        clearTrack(voice);
        return PianoScoreBuilder::addChord(segment, voice, pitches, Fraction(1, 4));
    }

    void clearTrack(track_idx_t track)
    {
        if (EngravingItem* old = segment->element(track)) {
            segment->remove(old);
            delete old;
        }
    }

    void layoutRest(Rest* r)
    {
        LayoutContext ctx(score.get());
        RestLayout::layoutRest(r, r->mutldata(), ctx);
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
    Segment* segment = nullptr;
    double sp = 0.0;
};
}

TEST_F(RestLayoutTests, rest_lines_for_one_and_two_voices)
{
    struct Case {
        const char* label;
        Fraction len;
        bool twoVoices;
        bool twoSpaceOffset;
        double voice1Line;
        double voice2Line;
    };
    const Case cases[] = {
        { "quarter alone on the middle line", Fraction(1, 4), false, false, 2, 0 },
        { "whole alone hangs from the second line", Fraction(1, 1), false, false, 1, 0 },
        { "quarters of two voices a space apart", Fraction(1, 4), true, false, 1, 3 },
        { "quarters of two voices two spaces apart", Fraction(1, 4), true, true, 0, 4 },
        { "wholes of two voices", Fraction(1, 1), true, false, 0, 3 },
        { "wholes of two voices with the two-space offset", Fraction(1, 1), true, true, 0, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        score->style().set(Sid::multiVoiceRestTwoSpaceOffset, PropertyValue(c.twoSpaceOffset));
        clearTrack(1);
        Rest* r1 = putRest(0, c.len);
        Rest* r2 = c.twoVoices ? putRest(1, c.len) : nullptr;
        layoutRest(r1);
        EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, c.voice1Line);
        if (r2) {
            layoutRest(r2);
            EXPECT_DOUBLE_EQ(r2->ldata()->pos().y() / sp, c.voice2Line);
        }
    }
}

TEST_F(RestLayoutTests, matching_rests_merge_on_the_middle_line_and_others_do_not)
{
    score->staff(0)->setMergeMatchingRests(1);
    Rest* r1 = putRest(0, Fraction(1, 4));
    Rest* r2 = putRest(1, Fraction(1, 4));
    layoutRest(r1);
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 2.0);
    ASSERT_EQ(r1->ldata()->mergedRests.size(), 1u);
    EXPECT_EQ(r1->ldata()->mergedRests.front(), r2);

    // A quarter against an eighth is not merged: both move off the middle line.
    clearTrack(1);
    putRest(1, Fraction(1, 8));
    layoutRest(r1);
    EXPECT_TRUE(r1->ldata()->mergedRests.empty());
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 1.0);
}

TEST_F(RestLayoutTests, invisible_voice_two_rest_of_the_same_length_leaves_voice_one_centred)
{
    Rest* r1 = putRest(0, Fraction(1, 4));
    Rest* r2 = putRest(1, Fraction(1, 4));
    r2->setVisible(false);
    layoutRest(r1);
    EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, 2.0);
}

namespace {
// Gives a rest a one-space-wide box from top to bottom (in spaces, relative to its position).
void setBox(EngravingItem* item, double sp, double top, double bottom)
{
    item->mutldata()->setShape(Shape(orva::RectF(0.0, top * sp, sp, (bottom - top) * sp), item));
}
}

TEST_F(RestLayoutTests, colliding_rests_share_the_way_by_their_rooms)
{
    struct Case {
        const char* label;
        int lowerRoomBelow;
        double upperY;
        double lowerY;
    };
    // Both rests span lines 1..3: 2 spaces overlap plus 0.55 clearance need 3 line distances.
    const Case cases[] = {
        { "upper one up, lower two down", 1000, 1.0, 4.0 },
        { "lower one blocked: the upper one takes all", 0, -1.0, 2.0 },
        { "lower one has room for one", 1, 0.0, 3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rest* r1 = putRest(0, Fraction(1, 8));
        Rest* r2 = putRest(1, Fraction(1, 8));
        for (Rest* r : { r1, r2 }) {
            r->mutldata()->setPos(0.0, 2.0 * sp);
            setBox(r, sp, -1.0, 1.0);
            r->setVerticalClearance(true, 1000);
            r->setVerticalClearance(false, 1000);
        }
        r2->setVerticalClearance(false, c.lowerRoomBelow);
        std::vector<Rest*> rests { r1, r2 };
        LayoutContext ctx(score.get());
        RestLayout::resolveRestVSRest(rests, score->staff(0), segment, ctx);
        EXPECT_DOUBLE_EQ(r1->ldata()->pos().y() / sp, c.upperY);
        EXPECT_DOUBLE_EQ(r2->ldata()->pos().y() / sp, c.lowerY);
    }
}

TEST_F(RestLayoutTests, rest_moves_clear_of_a_chord_of_the_other_voice)
{
    struct Case {
        const char* label;
        double chordTop;
        double expectedY;
        int roomBelow;
    };
    // A voice-1 quarter rest spanning 1.5 spaces on its line (2 -> its box 1.25..2.75) above a
    // voice-2 chord; it must stay 0.35 spaces clear, moving in whole spaces inside the staff.
    const Case cases[] = {
        { "chord far below: no move, room measured", 6.0, 2.0, 2 },
        { "chord touching: one space up", 2.9, 1.0, 0 },
        { "chord at the top line: out of the staff in half spaces", 0.0, -1.5, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Rest* rest = putRest(0, Fraction(1, 4));
        rest->mutldata()->setPos(0.0, 2.0 * sp);
        setBox(rest, sp, -0.75, 0.75);
        rest->setVerticalClearance(true, 1000);
        rest->setVerticalClearance(false, 1000);
        Chord* chord = putChord(1, { 60 });
        chord->mutldata()->setPos(0.0, 0.0);
        setBox(chord, sp, c.chordTop, c.chordTop + 1.0);
        std::vector<Rest*> rests { rest };
        std::vector<Chord*> chords { chord };
        RestLayout::resolveRestVSChord(rests, chords, score->staff(0), segment);
        EXPECT_DOUBLE_EQ(rest->ldata()->pos().y() / sp, c.expectedY);
        EXPECT_EQ(rest->verticalClearance(false), c.roomBelow);
    }
}

TEST_F(RestLayoutTests, nothing_beside_the_rest_leaves_its_room_whole_instead_of_overflowing)
{
    // The chord lies far to the right: no pair overlaps, the clearance is the largest double.
    Rest* rest = putRest(0, Fraction(1, 4));
    rest->mutldata()->setPos(0.0, 2.0 * sp);
    setBox(rest, sp, -0.75, 0.75);
    rest->setVerticalClearance(true, 1000);
    rest->setVerticalClearance(false, 1000);
    Chord* chord = putChord(1, { 60 });
    chord->mutldata()->setShape(Shape(orva::RectF(50 * sp, 0.0, sp, sp), chord));
    std::vector<Rest*> rests { rest };
    std::vector<Chord*> chords { chord };
    RestLayout::resolveRestVSChord(rests, chords, score->staff(0), segment);
    EXPECT_EQ(rest->verticalClearance(false), 1000);
    EXPECT_DOUBLE_EQ(rest->ldata()->pos().y() / sp, 2.0);
}
