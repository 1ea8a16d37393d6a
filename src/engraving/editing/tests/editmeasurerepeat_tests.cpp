// Measure-repeat groups: where the sign goes, what the measures of the group carry, and the
// refusals.

#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// One staff, n measures of the lengths given, each with a measure rest.
std::unique_ptr<MasterScore> mrScore(const std::vector<Fraction>& lengths)
{
    // One staff; each entry in lengths appends one measure whose time signature is set to that
    // length, so { 1/1, 3/4 } gives a 4/4 measure followed by a 3/4 one.
    std::unique_ptr<MasterScore> score = makeTestScore(1);
    for (const Fraction& len : lengths) {
        Measure* m = appendTestMeasures(score.get(), 1, len).front();
        m->setTimesig(len);
        m->createStaves(0);
        Segment* seg = m->getSegment(SegmentType::ChordRest, m->tick());
        Rest* r = Factory::createRest(seg);
        // The rest is a measure rest whose ticks equal the measure length, so every measure starts
        // out holding exactly one rest on track 0.
        r->setDurationType(DurationType::V_MEASURE);
        r->setTicks(len);
        r->setTrack(0);
        r->setParent(seg);
        score->addElement(r);
    }
    // The tempo map is set up once, after all measures exist.
    score->setUpTempoMap();
    return score;
}
}

TEST(MeasureRepeatTests, the_sign_goes_to_the_middle_measure_and_every_measure_knows_its_place)
{
    struct Case {
        int count;
        int signMeasure;
    };
    // Each case pairs a group size with the group index of the measure holding the sign, (count -
    // 1) / 2 in integer division: 1 and 2 give measure 0, 3 and 4 give measure 1.
    for (const Case& c : { Case { 1, 0 }, Case { 2, 0 }, Case { 3, 1 }, Case { 4, 1 } }) {
        SCOPED_TRACE(c.count);
        auto score = mrScore(std::vector<Fraction>(4, Fraction(1, 1)));
        // The command runs inside one macro, so the single undo below takes back the whole group.
        score->undoStack()->beginMacro();
        score->cmdAddMeasureRepeat(score->firstMeasure(), c.count, 0);
        score->undoStack()->endMacro(false);
        int i = 0;
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure(), ++i) {
            // Inside the group each measure counts its 1-based place and the others count 0; with
            // count 3 the four measures read 1, 2, 3, 0.
            EXPECT_EQ(m->measureRepeatCount(0), i < c.count ? i + 1 : 0);
            const ChordRest* cr = m->findChordRest(m->tick(), 0);
            EXPECT_EQ(cr && cr->isMeasureRepeat(), i == c.signMeasure) << i;
        }
        score->undoStack()->undo(nullptr);
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            EXPECT_EQ(m->measureRepeatCount(0), 0);
        }
    }
}

TEST(MeasureRepeatTests, too_few_or_unequal_measures_are_refused)
{
    // Two refused cases: a single measure where two are asked for, and two measures of unequal
    // length, 4/4 then 3/4.
    for (const std::vector<Fraction>& lengths : { std::vector<Fraction> { Fraction(1, 1) },
                                                  std::vector<Fraction> { Fraction(1, 1), Fraction(3, 4) } }) {
        auto score = mrScore(lengths);
        Quenor::_error = TsError::TS_NO_ERROR;
        score->undoStack()->beginMacro();
        EXPECT_FALSE(score->makeMeasureRepeatGroup(score->firstMeasure(), 2, 0));
        EXPECT_EQ(Quenor::_error, TsError::INSUFFICIENT_MEASURES);
        // A refused group leaves nothing in the open macro.
        EXPECT_TRUE(score->undoStack()->activeMacro()->empty());
        score->undoStack()->endMacro(true);
        // The error is static, so it is reset to keep it from leaking into later cases.
        Quenor::_error = TsError::TS_NO_ERROR;
    }
}

// A measure repeat dropped on a measure rest or on a measure makes the group there; a rest that
// is not a measure rest does not take it.
TEST(MeasureRepeatTests, a_dropped_measure_repeat_makes_its_group)
{
    for (bool onRest : { true, false }) {
        SCOPED_TRACE(onRest ? "on a measure rest" : "on a measure");
        auto score = mrScore(std::vector<Fraction>(3, Fraction(1, 1)));
        Measure* second = score->firstMeasure()->nextMeasure();
        MeasureRepeat* dropped = Factory::createMeasureRepeat(score->rootItem()->dummy()->segment());
        dropped->setNumMeasures(2);
        EditData ed;
        ed.dropElement = dropped;
        ed.track = 0;
        score->undoStack()->beginMacro();
        if (onRest) {
            // The measure rest is the chord-rest at the measure's start tick on track 0.
            Rest* r = static_cast<Rest*>(second->findChordRest(second->tick(), 0));
            ASSERT_TRUE(r);
            EXPECT_TRUE(r->acceptDrop(ed));
            r->drop(ed);
        } else {
            second->drop(ed);
        }
        score->undoStack()->endMacro(false);
        // A two-measure repeat dropped on the second measure makes that measure place 1 and the
        // third place 2, with the sign on the second.
        EXPECT_EQ(second->measureRepeatCount(0), 1);
        EXPECT_EQ(second->nextMeasure()->measureRepeatCount(0), 2);
        const ChordRest* cr = second->findChordRest(second->tick(), 0);
        EXPECT_TRUE(cr && cr->isMeasureRepeat());
    }

    auto score = mrScore({ Fraction(1, 1) });
    Segment* seg = score->firstMeasure()->findSegment(SegmentType::ChordRest, Fraction(0, 1));
    // This half rest is never added to the segment, so it and the repeat are deleted by hand
    // below.
    Rest* half = Factory::createRest(seg);
    half->setDurationType(DurationType::V_HALF);
    half->setTicks(Fraction(1, 2));
    MeasureRepeat* dropped = Factory::createMeasureRepeat(score->rootItem()->dummy()->segment());
    EditData ed;
    ed.dropElement = dropped;
    EXPECT_FALSE(half->acceptDrop(ed));
    delete dropped;
    delete half;
}

// Deleting a range over a group deletes its sign as the delete command does: the measures of the
// group no longer count a repeat, the group's no-break mark goes and measure rests stand there.
TEST(MeasureRepeatTests, a_range_deletion_over_a_group_clears_its_counts_and_no_break)
{
    auto score = mrScore(std::vector<Fraction>(3, Fraction(1, 1)));
    score->undoStack()->beginMacro();
    score->cmdAddMeasureRepeat(score->firstMeasure(), 2, 0);
    score->undoStack()->endMacro(false);
    Measure* first = score->firstMeasure();
    ASSERT_TRUE(first->noBreak());

    score->undoStack()->beginMacro();
    std::vector<ChordRest*> rests;
    // The range runs from the first chord-rest segment to tick 2/1, the two 4/4 measures of the
    // group.
    score->deleteRangeAtTrack(rests, 0, first->first(SegmentType::ChordRest), Fraction(2, 1), nullptr,
                              score->selectionFilter(), false);
    score->undoStack()->endMacro(false);
    int i = 0;
    for (Measure* m = first; m; m = m->nextMeasure(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m->measureRepeatCount(0), 0);
        EXPECT_FALSE(m->noBreak());
        const ChordRest* cr = m->findChordRest(m->tick(), 0);
        EXPECT_TRUE(cr && cr->isRest());
    }

    // One undo brings back both group counts and the first measure's no-break mark.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(first->measureRepeatCount(0), 1);
    EXPECT_EQ(first->nextMeasure()->measureRepeatCount(0), 2);
    EXPECT_TRUE(first->noBreak());
}
