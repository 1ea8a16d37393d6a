/*
 * Runs single undo commands for notes, chords, brackets, staves, style values and harp pedals on
 * the ItemTestScoreFixture score, checking the state after redo, after undo and in places after a
 * second redo. The fixture adds makeChord, which builds chords on the fixture segment without
 * adding them to it and keeps them in m_owned so they are freed with the fixture. noteState
 * snapshots the six note fields the note commands touch, so one assertion compares a whole state.
 * The staff tests work on the score's two staves, and the insert/remove test leaves ownership
 * checks to the leak sanitizer.
 */
#include <gtest/gtest.h>

#include "engraving/style/paddingtable.h"

// An earlier test source of the same unity batch defines one-letter note macros that would
// replace the harp string names.
#undef E
#undef Q

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/part.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/editing/diagramcommands.h"
#include "engraving/editing/editnote.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/editstyle.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
class EditCommandsTests : public ItemTestScoreFixture
{
protected:
    Chord* makeChord(std::initializer_list<int> pitches)
    {
        Chord* chord = Factory::createChord(segment);
        for (int p : pitches) {
            Note* n = Factory::createNote(chord);
            // The tpc is derived from the pitch as 14 + ((p - 60) * 7) % 12, e.g. 60 gives 14, 62
            // gives 16 and 64 gives 18, the values the note-command cases expect.
            n->setPitch(p, 14 + (p - 60) * 7 % 12, 14 + (p - 60) * 7 % 12);
            chord->add(n);
        }
        // Ownership sits here because the chord is never added to the segment; the vector deletes
        // it when the fixture is destroyed.
        m_owned.emplace_back(chord);
        return chord;
    }

    std::vector<std::unique_ptr<Chord> > m_owned;
};

struct NoteState {
    int pitch, tpc1, tpc2, string, fret, velocity;
    // The defaulted comparison checks all six fields memberwise, so any stray change fails the
    // EXPECT_EQ.
    bool operator==(const NoteState&) const = default;
};

NoteState noteState(const Note* n)
{
    return { n->pitch(), n->tpc1(), n->tpc2(), n->string(), n->fret(), n->userVelocity() };
}
}

// Every note command gives the changed state on redo, the original on undo and the changed
// state again on a second redo.
TEST_F(EditCommandsTests, note_commands_redo_undo_redo)
{
    struct Case {
        const char* name;
        std::function<UndoCommand*(Note*)> make;
        NoteState expected;
    };
    // Each case builds its command from a fresh note; fields a command does not touch keep the
    // values set below (string -1, fret 0, velocity 0).
    const std::vector<Case> cases {
        { "pitch", [](Note* n) { return new ChangePitch(n, 62, 16, 16); }, { 62, 16, 16, -1, 0, 0 } },
        { "fretting", [](Note* n) { return new ChangeFretting(n, 64, 2, 5, 18, 18); }, { 64, 18, 18, 2, 5, 0 } },
        { "velocity", [](Note* n) { return new ChangeVelocity(n, 90); }, { 60, 14, 14, -1, 0, 90 } },
    };
    for (const Case& c : cases) {
        Chord* chord = makeChord({ 60 });
        Note* n = chord->notes().front();
        // String and fret are set by hand so the original state and the expected states have known
        // values for these fields.
        n->setString(-1);
        n->setFret(0);
        const NoteState original = noteState(n);
        UndoCommand* cmd = c.make(n);
        cmd->redo(nullptr);
        EXPECT_EQ(noteState(n), c.expected) << c.name;
        cmd->undo(nullptr);
        EXPECT_EQ(noteState(n), original) << c.name;
        // A second redo checks the command can be applied again after undo, not just once.
        cmd->redo(nullptr);
        EXPECT_EQ(noteState(n), c.expected) << c.name;
        delete cmd;
    }
}

TEST_F(EditCommandsTests, note_event_change_swaps_the_whole_record_and_the_event_type)
{
    Chord* chord = makeChord({ 60 });
    Note* n = chord->notes().front();
    // One default event makes index 0 exist; the pointer passed to the command points into this
    // vector, so it must not be resized before redo and undo.
    n->playEvents() = { NoteEvent {} };
    const NoteEvent before = n->playEvents()[0];
    NoteEvent changed;
    changed.pitch = 3;
    changed.ontime = 100;
    changed.len = 500;
    ChangeNoteEvent cmd(n, &n->playEvents()[0], changed, PlayEventType::User);
    cmd.redo(nullptr);
    EXPECT_EQ(n->playEvents()[0].pitch, 3);
    EXPECT_EQ(n->playEvents()[0].ontime, 100);
    EXPECT_EQ(n->playEvents()[0].len, 500);
    // Besides the event record, the command switches the chord's event type to User on redo and
    // back to Auto on undo.
    EXPECT_EQ(chord->playEventType(), PlayEventType::User);
    cmd.undo(nullptr);
    EXPECT_EQ(n->playEvents()[0].pitch, before.pitch);
    EXPECT_EQ(n->playEvents()[0].len, before.len);
    EXPECT_EQ(chord->playEventType(), PlayEventType::Auto);
}

TEST_F(EditCommandsTests, chord_play_event_type_keeps_the_notes_events_for_undo)
{
    Chord* chord = makeChord({ 60, 64 });
    NoteEvent custom;
    custom.len = 250;
    chord->notes()[0]->playEvents() = { custom };
    ChangeChordPlayEventType cmd(chord, PlayEventType::Auto);
    cmd.redo(nullptr);
    // Clearing the events after redo checks that undo restores them from what the command saved,
    // not from the note's current state.
    chord->notes()[0]->playEvents().clear();
    cmd.undo(nullptr);
    ASSERT_EQ(chord->notes()[0]->playEvents().size(), 1u);
    EXPECT_EQ(chord->notes()[0]->playEvents()[0].len, 250);
}

TEST_F(EditCommandsTests, bracket_add_and_remove_are_mirrors)
{
    Staff* st = score->staff(0);
    // Bracket column 1, brace type, span 2; undo must leave the column with no bracket.
    AddBracket add(st, 1, BracketType::BRACE, 2);
    add.redo(nullptr);
    EXPECT_EQ(st->bracketType(1), BracketType::BRACE);
    EXPECT_EQ(st->bracketSpan(1), 2u);
    add.undo(nullptr);
    EXPECT_EQ(st->bracketType(1), BracketType::NO_BRACKET);

    // The bracket is put back so that RemoveBracket has one to take out.
    add.redo(nullptr);
    RemoveBracket remove(st, 1, BracketType::BRACE, 2);
    remove.redo(nullptr);
    EXPECT_EQ(st->bracketType(1), BracketType::NO_BRACKET);
    remove.undo(nullptr);
    EXPECT_EQ(st->bracketType(1), BracketType::BRACE);
    EXPECT_EQ(st->bracketSpan(1), 2u);
}

TEST_F(EditCommandsTests, sort_staves_takes_only_a_permutation)
{
    Staff* s0 = score->staff(0);
    Staff* s1 = score->staff(1);
    struct Case {
        std::vector<staff_idx_t> order;
        bool swapped;
    };
    // Only the first order both is a permutation and changes anything; the identity, a duplicate
    // index, a short list and an out-of-range index must leave the order as it was after redo and
    // after undo.
    const std::vector<Case> cases {
        { { 1, 0 }, true },
        { { 0, 1 }, false },
        { { 1, 1 }, false },
        { { 0 }, false },
        { { 0, 5 }, false },
    };
    for (const Case& c : cases) {
        SortStaves cmd(score.get(), c.order);
        cmd.redo(nullptr);
        // The order size only labels the failing case in the output.
        EXPECT_EQ(score->staff(0), c.swapped ? s1 : s0) << c.order.size();
        EXPECT_EQ(score->staff(1), c.swapped ? s0 : s1);
        cmd.undo(nullptr);
        EXPECT_EQ(score->staff(0), s0);
        EXPECT_EQ(score->staff(1), s1);
    }
}

TEST_F(EditCommandsTests, move_staves_puts_the_staff_after_the_destination)
{
    Staff* s0 = score->staff(0);
    Staff* s1 = score->staff(1);
    // The final true puts s0 after s1, which swaps the two staves.
    EditStaff::moveStaves(score.get(), { s0 }, s1, true);
    EXPECT_EQ(score->staff(0), s1);
    EXPECT_EQ(score->staff(1), s0);
    // A destination that is itself moved leaves nothing to move against.
    EditStaff::moveStaves(score.get(), { s0 }, s0, false);
    EXPECT_EQ(score->staff(0), s1);
}

TEST_F(EditCommandsTests, change_staff_flips_every_setting)
{
    Staff* st = score->staff(0);
    // Arguments in order: hidden, F clefs, 2.5 sp distance offset, cutaway, hidden system bar
    // line, merge mode 1, no transposition in linked tab; the undo checks give the fixture staff's
    // defaults.
    ChangeStaff cmd(st, false, ClefTypeList(ClefType::F, ClefType::F), Spatium(2.5), true, true, 1, false);
    cmd.redo(nullptr);
    EXPECT_FALSE(st->visible());
    EXPECT_EQ(st->defaultClefType().concertClef, ClefType::F);
    EXPECT_DOUBLE_EQ(st->distOffset().val(), 2.5);
    EXPECT_TRUE(st->cutaway());
    EXPECT_TRUE(st->hideSystemBarLine());
    EXPECT_EQ(st->mergeMatchingRests(), 1);
    EXPECT_FALSE(st->reflectTranspositionInLinkedTab());
    cmd.undo(nullptr);
    EXPECT_TRUE(st->visible());
    EXPECT_EQ(st->defaultClefType().concertClef, ClefType::G);
    EXPECT_DOUBLE_EQ(st->distOffset().val(), 0.0);
    EXPECT_FALSE(st->cutaway());
    EXPECT_FALSE(st->hideSystemBarLine());
    EXPECT_EQ(st->mergeMatchingRests(), 0);
    EXPECT_TRUE(st->reflectTranspositionInLinkedTab());
}

TEST_F(EditCommandsTests, style_values_equal_to_the_current_ones_change_nothing)
{
    const PropertyValue spatium = score->style().value(Sid::spatium);
    std::unordered_map<Sid, PropertyValue> values { { Sid::spatium, spatium } };
    ChangeStyleValues cmd(score.get(), std::move(values));
    cmd.redo(nullptr);
    // After redo values() holds the previous value, here equal to the new one, and no full layout
    // is requested since nothing changed.
    EXPECT_EQ(cmd.values().at(Sid::spatium), spatium);
    EXPECT_FALSE(score->layoutAllRequested());
}

TEST_F(EditCommandsTests, style_values_change_and_come_back)
{
    const PropertyValue oldConcert = score->style().value(Sid::concertPitch);
    std::unordered_map<Sid, PropertyValue> values { { Sid::concertPitch, !oldConcert.value<bool>() } };
    ChangeStyleValues cmd(score.get(), std::move(values));
    cmd.redo(nullptr);
    EXPECT_NE(score->style().value(Sid::concertPitch), oldConcert);
    // After redo values() holds the replaced value, which undo writes back.
    EXPECT_EQ(cmd.values().at(Sid::concertPitch), oldConcert);
    EXPECT_TRUE(score->layoutAllRequested());
    cmd.undo(nullptr);
    EXPECT_EQ(score->style().value(Sid::concertPitch), oldConcert);
}

// A spatium change through the undo stack rescales the score as a direct change does: the padding
// table follows the new spatium, and the old one again on undo.
TEST_F(EditCommandsTests, a_spatium_change_rebuilds_the_score_padding_table_both_ways)
{
    // The padding table is built first so minPadding has a value, and it must be positive for the
    // doubling check to mean anything.
    score->createPaddingTable();
    const double oldSpatium = score->style().value(Sid::spatium).toReal();
    const double oldPadding = score->paddingTable().minPadding();
    ASSERT_GT(oldPadding, 0.0);
    std::unordered_map<Sid, PropertyValue> values { { Sid::spatium, PropertyValue(oldSpatium * 2) } };
    ChangeStyleValues cmd(score.get(), std::move(values));
    cmd.redo(nullptr);
    EXPECT_DOUBLE_EQ(score->paddingTable().minPadding(), oldPadding * 2);
    cmd.undo(nullptr);
    EXPECT_DOUBLE_EQ(score->paddingTable().minPadding(), oldPadding);
}

TEST_F(EditCommandsTests, single_harp_pedal_changes_one_string_and_keeps_an_equal_value)
{
    HarpPedalDiagram* d = Factory::createHarpPedalDiagram(segment);
    std::unique_ptr<HarpPedalDiagram> owner(d);
    const PedalPosition original = d->getPedalState()[static_cast<size_t>(HarpStringType::C)];
    // Whichever way the current position points, the new one differs from it.
    const PedalPosition other = original == PedalPosition::SHARP ? PedalPosition::FLAT : PedalPosition::SHARP;

    ChangeSingleHarpPedal cmd(d, HarpStringType::C, other);
    cmd.redo(nullptr);
    EXPECT_EQ(d->getPedalState()[static_cast<size_t>(HarpStringType::C)], other);
    cmd.undo(nullptr);
    EXPECT_EQ(d->getPedalState()[static_cast<size_t>(HarpStringType::C)], original);

    // This command's value equals the current one; after its redo the pedal is changed by hand, so
    // undo can only restore the original from the value the command stored.
    ChangeSingleHarpPedal same(d, HarpStringType::C, original);
    same.redo(nullptr);
    d->setPedal(HarpStringType::C, other);
    same.undo(nullptr);
    // The no-op kept its value and now sets it.
    EXPECT_EQ(d->getPedalState()[static_cast<size_t>(HarpStringType::C)], original);
}

// A staff taken out by a command belongs to the command: dropping the insertion undone, or the
// removal done, frees it (checked by the leak sanitizer); the other states leave it alone.
TEST_F(EditCommandsTests, staff_insert_and_remove_free_the_staff_they_hold)
{
    Part* part = score->staff(0)->part();
    Staff* added = Factory::createStaff(part);
    added->setScore(score.get());
    added->setPart(part);
    // Index 2 places the new staff after the score's two existing staves.
    auto* insert = new InsertStaff(added, 2);
    insert->redo(nullptr);
    EXPECT_EQ(score->nstaves(), 3u);
    insert->undo(nullptr);
    EXPECT_EQ(score->nstaves(), 2u);
    // Cleanup after undo, with the staff out of the score, is the state in which the command frees
    // the staff it holds.
    insert->cleanup(false);
    delete insert;

    Staff* second = score->staff(1);
    auto* remove = new RemoveStaff(second);
    remove->redo(nullptr);
    EXPECT_EQ(score->nstaves(), 1u);
    remove->undo(nullptr);
    ASSERT_EQ(score->nstaves(), 2u);
    // Undo puts back the same Staff object, not a new one.
    EXPECT_EQ(score->staff(1), second);
    remove->redo(nullptr);
    // Cleanup after redo leaves the removed staff with the command, which frees it on deletion.
    remove->cleanup(true);
    delete remove;
    EXPECT_EQ(score->nstaves(), 1u);
}

TEST_F(EditCommandsTests, staff_type_change_shows_or_hides_the_staff_lines_of_every_measure)
{
    std::vector<Measure*> measures = appendTestMeasures(score.get(), 2);
    for (Measure* m : measures) {
        m->createStaves(1);
    }
    Staff* st = score->staff(0);
    // A copy of the staff's type at tick 0 with only invisibility changed, so the command alters
    // nothing else.
    StaffType hidden = *st->staffType(Fraction(0, 1));
    hidden.setInvisible(true);
    ChangeStaffType cmd(st, hidden);
    cmd.redo(nullptr);
    for (Measure* m : measures) {
        EXPECT_FALSE(m->staffLines(0)->visible());
        // Staff 1 is the control: its lines must stay visible while only staff 0 changes type.
        EXPECT_TRUE(m->staffLines(1)->visible());
    }
    cmd.undo(nullptr);
    for (Measure* m : measures) {
        EXPECT_TRUE(m->staffLines(0)->visible());
    }
}
