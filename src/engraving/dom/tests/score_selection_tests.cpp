/*
 * Tests of SelectionFilter's bit fields and of Score's selection commands. The filter tests work
 * on a bare SelectionFilter and check how note positions, voices and element kinds are allowed.
 * ScoreSelectTests builds parts of two and one staves over four measures, with a one-note chord on
 * each beat, so tracks 0, 4 and 8 are the first voices of staves 0, 1 and 2. Its tests drive
 * select with SINGLE, ADD and RANGE, together with select all, select section, deselect, lasso end
 * and the note-input state, and read the resulting Selection: its state, its segments, its staff
 * range (end exclusive), its active track and its elements.
 */
#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/note.h"
#include "engraving/dom/select.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// The filter
// ---------------------------------------------------------------------------

TEST(SelectionFilterTests, note_positions_follow_their_bits_and_the_top_note_bit)
{
    SelectionFilter filter;
    // Clears every position first and then allows only the top and bottom notes.
    filter.setFiltered(NotesInChordSelectionFilterTypes::NONE, true);
    filter.setFiltered(NotesInChordSelectionFilterTypes::TOP_NOTE, true);
    filter.setFiltered(NotesInChordSelectionFilterTypes::BOTTOM_NOTE, true);

    struct Case {
        size_t index;
        size_t count;
        bool expected;
    };
    const Case cases[] = {
        { 0, 3, true },   // bottom
        { 1, 3, false },  // middle
        { 2, 3, true },   // top, by the top-note bit
        { 7, 9, true },   // above the seventh: top-note bit only
        { 0, 1, true },   // a single note passes
    };
    // The third argument is false for every case here.
    for (const Case& c : cases) {
        EXPECT_EQ(filter.canSelectNoteIdx(c.index, c.count, false), c.expected) << c.index << " of " << c.count;
    }
    // With single notes excluded, only the call with true as the third argument refuses a lone
    // note. The call with false still allows it.
    filter.setIncludeSingleNotes(false);
    EXPECT_FALSE(filter.canSelectNoteIdx(0, 1, true));
    EXPECT_TRUE(filter.canSelectNoteIdx(0, 1, false));
}

TEST(SelectionFilterTests, none_and_all_compare_the_whole_field)
{
    SelectionFilter filter;
    // A new filter allows every voice, so ALL is reported and NONE is not.
    EXPECT_TRUE(filter.isFiltered(VoicesSelectionFilterTypes::ALL));
    EXPECT_FALSE(filter.isFiltered(VoicesSelectionFilterTypes::NONE));
    // Once voice 2 is turned off, the field no longer equals ALL. Voice 0 is still allowed, voice
    // 5 is refused, and nidx is allowed.
    filter.setFiltered(VoicesSelectionFilterTypes::SECOND_VOICE, false);
    EXPECT_FALSE(filter.isFiltered(VoicesSelectionFilterTypes::ALL));
    EXPECT_TRUE(filter.canSelectVoice(0));
    EXPECT_FALSE(filter.canSelectVoice(5));
    EXPECT_TRUE(filter.canSelectVoice(orva::nidx));
    // Setting NONE clears the whole field, so even voice 0 is refused.
    filter.setFiltered(VoicesSelectionFilterTypes::NONE, true);
    EXPECT_TRUE(filter.isFiltered(VoicesSelectionFilterTypes::NONE));
    EXPECT_FALSE(filter.canSelectVoice(0));
}

class SelectionFilterItemsTests : public scoreopstest::ScoreOpsFixture
{
};

TEST_F(SelectionFilterItemsTests, a_dynamic_is_its_own_kind_and_a_chord_has_none)
{
    build({ 1 }, 1);
    Dynamic* dyn = Factory::createDynamic(crSegment(0, 0));
    dyn->setTrack(0);
    crSegment(0, 0)->add(dyn);

    SelectionFilter filter;
    // Turning off other text leaves the dynamic selectable. Only its own DYNAMIC bit blocks it.
    filter.setFiltered(ElementsSelectionFilterTypes::OTHER_TEXT, false);
    EXPECT_TRUE(filter.canSelect(dyn)) << "a dynamic is never counted as other text";
    filter.setFiltered(ElementsSelectionFilterTypes::DYNAMIC, false);
    EXPECT_FALSE(filter.canSelect(dyn));
    // With every element kind turned off, a chord can still be selected because it belongs to none
    // of them.
    filter.setFiltered(ElementsSelectionFilterTypes::NONE, true);
    EXPECT_TRUE(filter.canSelect(cr(0, 0, 0)));
}

// ---------------------------------------------------------------------------
// Selecting through the score
// ---------------------------------------------------------------------------

class ScoreSelectTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2, 1 }, 4); }
    // Shortcut to the score's selection.
    Selection& sel() { return score->selection(); }
};

TEST_F(ScoreSelectTests, selecting_a_null_item_clears_everything_and_repaints_all)
{
    score->select(note(0, 0, 0));
    ASSERT_EQ(sel().state(), SelState::LIST);
    // The reset makes sure the UpdateAll checked below comes from the null selection.
    score->cmdState().reset();

    score->select(nullptr, SelectType::SINGLE, 0);

    EXPECT_EQ(sel().state(), SelState::NONE);
    EXPECT_TRUE(sel().elements().empty());
    EXPECT_EQ(sel().activeSegment(), nullptr);
    EXPECT_EQ(sel().activeTrack(), 0u);
    EXPECT_EQ(score->cmdState().updateMode(), UpdateMode::UpdateAll);
    EXPECT_FALSE(note(0, 0, 0)->selected());
}

TEST_F(ScoreSelectTests, single_measure_becomes_a_range_on_the_given_staff)
{
    // Selecting a measure on staff 2 gives a range over that staff alone (staffEnd 3 is
    // exclusive). It runs from the measure's first chord-rest segment to its last segment, and the
    // active track is 8 (2 × 4).
    score->select(measure(1), SelectType::SINGLE, 2);

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().staffStart(), 2u);
    EXPECT_EQ(sel().staffEnd(), 3u);
    EXPECT_EQ(sel().startSegment(), crSegment(1, 0));
    EXPECT_EQ(sel().endSegment(), measure(1)->last());
    EXPECT_EQ(sel().activeTrack(), 8u);
    // Voice 0 of staff 2 holds four one-note chords: their notes are gathered.
    ASSERT_EQ(sel().elements().size(), 4u);
    EXPECT_EQ(sel().elements().front(), note(1, 0, 8));
}

TEST_F(ScoreSelectTests, a_range_over_the_last_measure_runs_to_the_end_of_the_score)
{
    // The last measure has no segment after its range, so the end segment is null. The end tick is
    // the score's end, 4/1 for four 4/4 measures.
    score->select(measure(3), SelectType::SINGLE, 0);
    EXPECT_EQ(sel().endSegment(), nullptr);
    EXPECT_EQ(sel().tickEnd(), Fraction(4, 1));
}

TEST_F(ScoreSelectTests, add_changes_nothing_for_a_measure_in_a_list_or_an_item_already_listed)
{
    Note* n = note(0, 0, 0);
    // Once a list exists, adding a measure is ignored, and re-adding an item already listed leaves
    // one entry.
    score->select(n);
    score->select(measure(2), SelectType::ADD);
    score->select(n, SelectType::ADD);

    EXPECT_EQ(sel().state(), SelState::LIST);
    ASSERT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().elements().front(), n);
}

TEST_F(ScoreSelectTests, add_of_a_measure_with_nothing_selected_covers_every_staff)
{
    // ADD of a measure with nothing selected covers staves 0–2: 4 beats × 3 staves = 12 notes.
    score->select(measure(1), SelectType::ADD);
    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().staffStart(), 0u);
    EXPECT_EQ(sel().staffEnd(), 3u);
    EXPECT_EQ(sel().elements().size(), 12u);
}

TEST_F(ScoreSelectTests, add_while_a_range_is_selected_replaces_it_with_the_item)
{
    score->select(measure(1), SelectType::SINGLE, 0);
    Note* n = note(2, 1, 4);
    // Adding an item ends the range and starts a list holding only that item.
    score->select(n, SelectType::ADD);

    EXPECT_EQ(sel().state(), SelState::LIST);
    ASSERT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().elements().front(), n);
    EXPECT_TRUE(n->selected());
}

TEST_F(ScoreSelectTests, range_on_a_note_extends_a_range_to_the_end_of_its_chord)
{
    // The range starts as measure 0 on staff 0. The note at measure 1, beat 2 on track 4 extends
    // it down to staff 1 and up to the segment after its chord (beat 3), and makes track 4 active.
    score->select(measure(0), SelectType::SINGLE, 0);
    score->select(note(1, 2, 4), SelectType::RANGE, 0);

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().startSegment(), crSegment(0, 0));
    EXPECT_EQ(sel().endSegment(), crSegment(1, 3));
    EXPECT_EQ(sel().staffStart(), 0u);
    EXPECT_EQ(sel().staffEnd(), 2u);
    EXPECT_EQ(sel().activeTrack(), 4u);
}

TEST_F(ScoreSelectTests, range_on_a_note_with_nothing_selected_covers_its_chord_on_its_staff)
{
    // With nothing selected, the range covers only this chord: from its segment to the next one,
    // on its staff.
    score->select(note(1, 1, 0), SelectType::RANGE, 0);

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().startSegment(), crSegment(1, 1));
    EXPECT_EQ(sel().endSegment(), crSegment(1, 2));
    ASSERT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().elements().front(), note(1, 1, 0));
}

TEST_F(ScoreSelectTests, extending_a_one_item_list_to_an_earlier_measure_makes_the_start_active)
{
    // The single listed note (measure 2, beat 1, track 4) becomes one end of the range. Because
    // the measure comes earlier, the start is active and the range ends after the note's chord, at
    // beat 2. Staves 0–1 are covered and the active track is 0.
    score->select(note(2, 1, 4));
    score->select(measure(0), SelectType::RANGE, 0);

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().startSegment(), crSegment(0, 0));
    EXPECT_EQ(sel().activeSegment(), sel().startSegment());
    EXPECT_EQ(sel().endSegment(), crSegment(2, 2));
    EXPECT_EQ(sel().staffStart(), 0u);
    EXPECT_EQ(sel().staffEnd(), 2u);
    EXPECT_EQ(sel().activeTrack(), 0u);
}

TEST_F(ScoreSelectTests, range_between_two_dynamics_keeps_only_dynamics_of_their_staves)
{
    // d1 is on staff 2 in measure 2 and d2 on staff 1 in measure 0. The third dynamic is in
    // measure 1 between their ticks, but on staff 0, outside their staves.
    Dynamic* d1 = Factory::createDynamic(crSegment(2, 0));
    d1->setTrack(8);
    crSegment(2, 0)->add(d1);
    Dynamic* d2 = Factory::createDynamic(crSegment(0, 0));
    d2->setTrack(4);
    crSegment(0, 0)->add(d2);
    Dynamic* outside = Factory::createDynamic(crSegment(1, 0));
    outside->setTrack(0);
    crSegment(1, 0)->add(outside);

    score->select(d1);
    score->select(d2, SelectType::RANGE, 0);

    // The similar items of staves 1 and 2 between the two ticks end up as a list.
    EXPECT_EQ(sel().state(), SelState::LIST);
    ASSERT_EQ(sel().elements().size(), 2u);
    for (EngravingItem* e : sel().elements()) {
        EXPECT_EQ(e->type(), ElementType::DYNAMIC);
        EXPECT_NE(e, outside);
    }
}

TEST_F(ScoreSelectTests, select_all_spans_every_staff_and_runs_to_the_end)
{
    // All 48 elements are 4 measures × 4 chords × 3 staves.
    score->cmdSelectAll();

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().staffStart(), 0u);
    EXPECT_EQ(sel().staffEnd(), 3u);
    EXPECT_EQ(sel().startSegment(), crSegment(0, 0));
    EXPECT_EQ(sel().endSegment(), nullptr);
    EXPECT_EQ(sel().elements().size(), 4u * 4u * 3u);
}

TEST_F(ScoreSelectTests, select_section_needs_a_range_start)
{
    // With nothing selected there is no range start, so the command selects nothing.
    score->cmdSelectSection();
    EXPECT_EQ(sel().state(), SelState::NONE);
}

TEST_F(ScoreSelectTests, deselect_takes_one_item_out_and_keeps_the_others)
{
    Note* a = note(0, 0, 0);
    Note* b = note(0, 1, 0);
    score->select(a);
    score->select(b, SelectType::ADD);
    // The flag is cleared so the true checked afterwards comes from deselect.
    score->setSelectionChanged(false);

    score->deselect(a);

    ASSERT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().elements().front(), b);
    EXPECT_FALSE(a->selected());
    EXPECT_TRUE(score->selectionChanged());
}

TEST_F(ScoreSelectTests, a_destroyed_item_leaves_the_selection)
{
    Segment* s = crSegment(0, 0);
    Dynamic* dyn = Factory::createDynamic(s);
    dyn->setTrack(0);
    s->add(dyn);
    score->select(dyn);
    score->select(note(0, 1, 0), SelectType::ADD);

    // The dynamic is removed from its segment and deleted. The assertions show that only the note
    // remains selected.
    s->remove(dyn);
    delete dyn;

    ASSERT_EQ(sel().elements().size(), 1u);
    EXPECT_EQ(sel().elements().front(), note(0, 1, 0));
}

TEST(ScoreSelectSectionTests, a_section_closed_by_a_frame_runs_through_the_measure_after_it)
{
    // A local fixture exposes the protected helpers so the test can build its own score with a
    // frame. The empty TestBody makes the class concrete.
    class Fixture : public scoreopstest::ScoreOpsFixture
    {
    public:
        void TestBody() override {}
        using ScoreOpsFixture::appendMeasure;
        using ScoreOpsFixture::build;
        using ScoreOpsFixture::measure;
        using ScoreOpsFixture::score;
    } f;
    f.build({ 1 }, 2);
    // The frame carries a section break and starts at the end tick of the last measure, 2/1,
    // before two more measures are appended.
    HBox* frame = Factory::createHBox(f.score->rootItem()->dummy()->system());
    frame->setTick(f.score->lastMeasure()->endTick());
    frame->setFlag(ElementFlag::SECTION_BREAK, true);
    f.score->measures()->append(frame);
    f.appendMeasure(true);
    f.appendMeasure(true);

    f.score->select(f.measure(0), SelectType::SINGLE, 0);
    // The section from measure 0 runs to the last segment of measure 2. That is 3 measures × 4
    // notes = 12 elements.
    f.score->cmdSelectSection();

    const Selection& sel = f.score->selection();
    EXPECT_EQ(sel.state(), SelState::RANGE);
    EXPECT_EQ(sel.startSegment(), f.measure(0)->first());
    EXPECT_EQ(sel.endSegment(), f.measure(2)->last());
    EXPECT_EQ(sel.elements().size(), 12u);
}

TEST_F(ScoreSelectTests, ending_a_lasso_over_notes_makes_a_range_over_their_staves)
{
    // The three notes lie on staves 2, 1 and 2. The range spans staves 1–2 (end 3), starting at
    // the earliest note's segment (measure 0, beat 1) and ending at the segment after the latest
    // note (measure 1, beat 1).
    score->select(note(0, 2, 8), SelectType::ADD);
    score->select(note(0, 1, 4), SelectType::ADD);
    score->select(note(1, 0, 8), SelectType::ADD);
    score->cmdState().reset();

    score->lassoSelectEnd();

    EXPECT_EQ(sel().state(), SelState::RANGE);
    EXPECT_EQ(sel().staffStart(), 1u);
    EXPECT_EQ(sel().staffEnd(), 3u);
    EXPECT_EQ(sel().startSegment(), crSegment(0, 1));
    EXPECT_EQ(sel().endSegment(), crSegment(1, 1));
    EXPECT_EQ(score->cmdState().updateMode(), UpdateMode::UpdateAll);
}

TEST_F(ScoreSelectTests, ending_a_lasso_that_caught_no_note_keeps_a_list_or_nothing)
{
    // With nothing caught the state stays NONE, but a full repaint is still asked for.
    score->lassoSelectEnd();
    EXPECT_EQ(sel().state(), SelState::NONE);
    EXPECT_EQ(score->cmdState().updateMode(), UpdateMode::UpdateAll);

    Dynamic* dyn = Factory::createDynamic(crSegment(0, 0));
    dyn->setTrack(0);
    crSegment(0, 0)->add(dyn);
    // A lasso that caught only a dynamic and no note leaves the list as it is.
    score->select(dyn, SelectType::ADD);
    score->lassoSelectEnd();
    EXPECT_EQ(sel().state(), SelState::LIST);
    EXPECT_EQ(sel().elements().size(), 1u);
}

TEST_F(ScoreSelectTests, a_single_selection_moves_note_input_to_the_item)
{
    ChordRest* chord = cr(1, 2, 4);
    // Note input starts on track 0 so that prevTrack can be checked.
    score->inputState().setTrack(0);
    score->select(chord, SelectType::SINGLE, 0);
    // Selecting a chord-rest moves input to its track and its segment, and keeps the old track as
    // prevTrack.
    EXPECT_EQ(score->inputState().track(), 4u);
    EXPECT_EQ(score->inputState().prevTrack(), 0u);
    EXPECT_EQ(score->inputState().segment(), chord->segment());

    // An item that is no chord or rest moves the track only.
    Note* n = note(2, 0, 8);
    score->select(n, SelectType::SINGLE, 0);
    EXPECT_EQ(score->inputState().track(), 8u);
    EXPECT_EQ(score->inputState().segment(), chord->segment());
}
