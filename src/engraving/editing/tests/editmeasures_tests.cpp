/*
 * These tests cover the measure undo commands on a score of two staves and two measures. Each
 * command in the table is run redo, undo, redo, and checked through a probe that reads its value
 * as an int. Shortening a measure must also drop its end bar line segment. Inserting and removing
 * a measure's staff slot must mirror each other, and an index past the measure's staves must leave
 * it unchanged.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/editing/editmeasures.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
class EditMeasuresTests : public ::testing::Test
{
protected:
    // Every test gets a fresh two-staff score with two appended measures, each given staves.
    void SetUp() override
    {
        score = makeTestScore(2);
        measures = appendTestMeasures(score.get(), 2);
        for (Measure* m : measures) {
            m->createStaves(1);
        }
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

TEST_F(EditMeasuresTests, flip_commands_change_undo_and_redo_their_value)
{
    Measure* m = measures[0];
    struct Case {
        const char* name;
        // make builds a new command each time it is called; probe reads the affected value as an
        // int so every command fits one table.
        std::function<UndoCommand*()> make;
        std::function<int()> probe;
        int expected;
    };
    const std::vector<Case> cases {
        { "repeat count", [&] { return new ChangeMeasureRepeatCount(m, 3, 1); },
          [&] { return m->measureRepeatCount(1); }, 3 },
        { "page number offset", [&] { return new ChangePageNumberOffset(score.get(), 4); },
          [&] { return score->pageNumberOffset(); }, 4 },
        { "hide if empty", [&] { return new ChangeMStaffHideIfEmpty(m, 1, AutoOnOff::OFF); },
          [&] { return static_cast<int>(m->hideStaffIfEmpty(1)); }, static_cast<int>(AutoOnOff::OFF) },
        { "staff invisible", [&] { return new ChangeMStaffProperties(m, 0, false, false); },
          [&] { return static_cast<int>(m->visible(0)); }, 0 },
        { "measure length", [&] { return new ChangeMeasureLen(m, Fraction(3, 4)); },
          [&] { return m->ticks().ticks(); }, Fraction(3, 4).ticks() },
    };
    for (const Case& c : cases) {
        // The value is read before the command so that undo is checked against whatever the
        // fixture held, not against an assumed default.
        const int original = c.probe();
        UndoCommand* cmd = c.make();
        cmd->redo(nullptr);
        EXPECT_EQ(c.probe(), c.expected) << c.name;
        cmd->undo(nullptr);
        EXPECT_EQ(c.probe(), original) << c.name;
        // Redoing after an undo must set the value again, not toggle it back.
        cmd->redo(nullptr);
        EXPECT_EQ(c.probe(), c.expected) << c.name;
        delete cmd;
    }
}

TEST_F(EditMeasuresTests, measure_length_change_takes_the_end_bar_line_segment_out)
{
    Measure* m = measures[0];
    // getSegmentR makes sure an end bar line segment exists at the measure's end, relative tick
    // 1/1, so there is one for the length change to take out.
    Segment* bar = m->getSegmentR(SegmentType::EndBarLine, m->ticks());
    ASSERT_TRUE(bar);
    score->startCmd();
    ChangeMeasureLen cmd(m, Fraction(1, 2));
    cmd.redo(nullptr);
    // After shortening to 1/2 there is no end bar line at either the old or the new length.
    EXPECT_EQ(m->findSegmentR(SegmentType::EndBarLine, Fraction(1, 1)), nullptr);
    EXPECT_EQ(m->findSegmentR(SegmentType::EndBarLine, Fraction(1, 2)), nullptr);
    EXPECT_EQ(m->ticks(), Fraction(1, 2));
    // The segment taken out is freed with the command (checked by the leak sanitizer).
    score->endCmd();
}

TEST_F(EditMeasuresTests, mstaff_insert_and_remove_are_mirrors_and_free_what_they_hold)
{
    Measure* m = measures[0];
    MStaff* second = m->mstaff(1);

    // Removing, undoing: the same slot is back at its index.
    auto* remove = new RemoveMStaff(m, second, 1);
    // Removing slot 1 leaves one staff; undoing puts the same object back at index 1.
    remove->redo(nullptr);
    EXPECT_EQ(m->staffCount(), 1u);
    remove->undo(nullptr);
    ASSERT_EQ(m->staffCount(), 2u);
    EXPECT_EQ(m->mstaff(1), second);
    // Dropped in the undone state, the command leaves the slot to the measure.
    remove->cleanup(false);
    delete remove;

    // An insertion that is undone and dropped frees its slot (checked by the leak sanitizer).
    auto* insert = new InsertMStaff(m, new MStaff(), 2);
    insert->redo(nullptr);
    EXPECT_EQ(m->staffCount(), 3u);
    insert->undo(nullptr);
    EXPECT_EQ(m->staffCount(), 2u);
    insert->cleanup(false);
    delete insert;
}

TEST_F(EditMeasuresTests, mstaff_index_past_the_measure_is_refused)
{
    Measure* m = measures[0];
    auto* ms = new MStaff();
    // Index 7 lies past the two staves, so redo leaves the count at 2 and the slot stays with the
    // test, which deletes it.
    InsertMStaff insert(m, ms, 7);
    insert.redo(nullptr);
    EXPECT_EQ(m->staffCount(), 2u);
    // Index 5 is also past the measure, so the removal changes nothing.
    RemoveMStaff remove(m, m->mstaff(0), 5);
    remove.redo(nullptr);
    EXPECT_EQ(m->staffCount(), 2u);
    delete ms;
}
