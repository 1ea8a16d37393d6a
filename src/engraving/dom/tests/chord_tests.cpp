// Chords: the order of their notes on each kind of staff, their top and bottom notes,
// grace-note views and the time order of chord-rests at one tick, copies and deletion.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engraving/style/style.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::ItemTestScoreFixture;

namespace {
// Fixture that builds bare chords on the fixture's `segment`, always on track 0 with a quarter
// value, and hands back notes added through `Chord::add`. Every item pushed into `owned` is
// deleted in `TearDown`. Anything made another way must be given to a parent or deleted by the
// test itself.
class ChordsTests : public ItemTestScoreFixture
{
protected:
    // Deletes in insertion order. An item a test takes out of `owned` (as with `std::erase` below)
    // is not deleted here, which is how a test can delete a chord early without a second delete.
    void TearDown() override
    {
        for (EngravingItem* e : owned) {
            delete e;
        }
    }

    // Sets both the duration type and the ticks to a quarter, so the drawn value and the length
    // agree. The note type is only touched for grace kinds. The chord is not put into `owned`:
    // callers either add it to a main chord or delete it themselves.
    Chord* makeChord(NoteType type = NoteType::NORMAL)
    {
        Chord* c = Factory::createChord(segment);
        c->setTrack(0);
        c->setDurationType(DurationType::V_QUARTER);
        c->setTicks(Fraction(1, 4));
        if (type != NoteType::NORMAL) {
            c->setNoteType(type);
        }
        return c;
    }

    // Same chord as `makeChord`, but freed by `TearDown`; use this for every chord that gets no
    // other parent.
    Chord* ownedChord(NoteType type = NoteType::NORMAL)
    {
        Chord* c = makeChord(type);
        owned.push_back(c);
        return c;
    }

    Note* addNote(Chord* c, int pitch, int line = 0, int string = -1)
    {
        Note* n = Factory::createNote(c);
        n->setPitch(pitch);
        n->setLine(line);
        n->setString(string);
        c->add(n);
        return n;
    }

    // Reads pitches in `notes()` order, so comparing two of these vectors checks the order as well
    // as the set of pitches.
    std::vector<int> pitches(const Chord* c) const
    {
        std::vector<int> p;
        for (const Note* n : c->notes()) {
            p.push_back(n->pitch());
        }
        return p;
    }

    // Items freed in `TearDown`; tests append extra rests, copies and chords made outside
    // `ownedChord`.
    std::vector<EngravingItem*> owned;
};
}

// Pitches are added out of order (64, 60, 67) and must come back ascending. Higher line numbers
// sit lower on the staff.
TEST_F(ChordsTests, notes_are_kept_from_lowest_to_highest_and_equal_pitches_follow_their_lines)
{
    Chord* c = ownedChord();
    addNote(c, 64, 5);
    addNote(c, 60, 10);
    addNote(c, 67, 3);
    EXPECT_EQ(pitches(c), (std::vector<int> { 60, 64, 67 }));

    // A second E on a line not above the first goes after it; one above goes before.
    Note* below = addNote(c, 64, 6);
    Note* above = addNote(c, 64, 4);
    ASSERT_EQ(c->notes().size(), 5u);
    EXPECT_EQ(c->notes()[1], above);
    EXPECT_EQ(c->notes()[3], below);
    // On a standard staff the up note is the highest pitch and the down note the lowest.
    EXPECT_EQ(c->upNote()->pitch(), 67);
    EXPECT_EQ(c->downNote()->pitch(), 60);
}

TEST_F(ChordsTests, tablature_chords_order_notes_by_falling_string_and_answer_string_extremes)
{
    // Turns staff 0 into a six-string tablature staff for this test only, so strings 0 to 5 exist.
    score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::TAB);
    score->staff(0)->staffType(Fraction(0, 1))->setLines(6);
    Chord* c = ownedChord();
    // With no notes, `upString` gives lines minus one (5 for six lines) and `downString` gives 0.
    EXPECT_EQ(c->upString(), 5);   // an empty tablature chord: the bottom string
    EXPECT_EQ(c->downString(), 0);

    Note* s0 = addNote(c, 64, 0, 0);
    Note* s3 = addNote(c, 50, 0, 3);
    Note* s1 = addNote(c, 59, 0, 1);
    // Notes come out with the highest string number first (3, 1, 0), whatever order they were
    // added in.
    EXPECT_EQ(c->notes(), (std::vector<Note*> { s3, s1, s0 }));
    // `upString` is the smallest string number present and `downString` the largest. The up and
    // down notes follow the strings, not the pitches.
    EXPECT_EQ(c->upString(), 0);
    EXPECT_EQ(c->downString(), 3);
    EXPECT_EQ(c->upNote(), s0);
    EXPECT_EQ(c->downNote(), s3);
    EXPECT_EQ(c->upLine(), 0);
    EXPECT_EQ(c->downLine(), 6);
}

TEST_F(ChordsTests, percussion_up_note_is_the_highest_line_not_the_highest_pitch)
{
    score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    Chord* c = ownedChord();
    Note* kick = addNote(c, 36, 7);
    Note* hat = addNote(c, 42, -1);
    Note* snare = addNote(c, 38, 3);
    EXPECT_EQ(c->upNote(), hat);
    // The snare sits between the other two and only fills out the chord; the cast keeps the unused
    // variable from raising a warning.
    EXPECT_EQ(c->downNote(), kick);
    (void)snare;
}

TEST_F(ChordsTests, a_chord_without_notes_answers_null_notes_and_zero_lines)
{
    // An empty chord must not fault on any of these queries: notes come back null, lines and
    // positions 0, and it counts as not playable.
    Chord* c = ownedChord();
    EXPECT_EQ(c->upNote(), nullptr);
    EXPECT_EQ(c->downNote(), nullptr);
    EXPECT_EQ(c->upLine(), 0);
    EXPECT_EQ(c->downLine(), 0);
    EXPECT_EQ(c->upPos(), 0.0);
    EXPECT_EQ(c->rightEdge(), 0.0);
    EXPECT_FALSE(c->isChordPlayable());
    EXPECT_EQ(c->firstGraceOrNote(), nullptr);
}

TEST_F(ChordsTests, find_note_counts_unisons_and_selected_note_needs_exactly_one)
{
    Chord* c = ownedChord();
    // Both Cs share pitch and line, so the second one added is placed after the first and becomes
    // unison number 1.
    Note* first = addNote(c, 60, 10);
    Note* second = addNote(c, 60, 10);
    Note* e = addNote(c, 64, 8);
    // The second argument picks the n-th unison in note order, counting from 0. Asking past the
    // last one, or for an absent pitch, gives null.
    EXPECT_EQ(c->findNote(60), first);
    EXPECT_EQ(c->findNote(60, 1), second);
    EXPECT_EQ(c->findNote(60, 2), nullptr);
    EXPECT_EQ(c->findNote(61), nullptr);
    EXPECT_EQ(second->unisonIndex(), 1);

    // `selectedNote` answers a note only when exactly one is selected: none selected gives null,
    // and so does two selected.
    EXPECT_EQ(c->selectedNote(), nullptr);
    e->setSelected(true);
    EXPECT_EQ(c->selectedNote(), e);
    first->setSelected(true);
    EXPECT_EQ(c->selectedNote(), nullptr);
}

TEST_F(ChordsTests, grace_views_split_before_and_after_kinds_and_reverse_the_after_ones)
{
    Chord* main = ownedChord();
    addNote(main, 60);
    // Before kinds (acciaccatura, appoggiatura) and after kinds are interleaved on purpose, with
    // grace indices 0 to 3 matching their order in this array.
    const NoteType types[] = { NoteType::ACCIACCATURA, NoteType::GRACE8_AFTER, NoteType::APPOGGIATURA,
                               NoteType::GRACE16_AFTER };
    std::vector<Chord*> graces;
    for (NoteType t : types) {
        Chord* g = makeChord(t);
        g->setGraceIndex(graces.size());
        addNote(g, 62);
        main->add(g);
        graces.push_back(g);
    }
    const GraceNotesGroup& before = main->graceNotesBefore();
    // The before view keeps index order (0, 2). The after view is reversed (3, then 1).
    EXPECT_EQ(std::vector<Chord*>(before.begin(), before.end()), (std::vector<Chord*> { graces[0], graces[2] }));
    const GraceNotesGroup& after = main->graceNotesAfter();
    EXPECT_EQ(std::vector<Chord*>(after.begin(), after.end()), (std::vector<Chord*> { graces[3], graces[1] }));

    // `graceNoteAt` indexes the whole grace list; index 4 is one past the end and, like 100, gives
    // null instead of failing.
    EXPECT_EQ(main->graceNoteAt(3), graces[3]);
    EXPECT_EQ(main->graceNoteAt(4), nullptr);
    EXPECT_EQ(main->graceNoteAt(100), nullptr);

    // From any grace chord the walk starts at its main chord.
    const std::vector<Chord*> all = graces[1]->allGraceChordsOfMainChord();
    // The walk lists the main chord, then the before graces in order, then the after graces in
    // their reversed order.
    EXPECT_EQ(all, (std::vector<Chord*> { main, graces[0], graces[2], graces[3], graces[1] }));
    // The first grace-or-note is the first note of the first before grace, not a note of the main
    // chord.
    EXPECT_EQ(main->firstGraceOrNote(), graces[0]->notes().front());

    // A grace chord that does not play is left out of the filtered view.
    graces[2]->notes().front()->setPlay(false);
    // With filtering on, `graceNotesBefore(true)` drops `graces[2]`, whose only note does not
    // play, leaving only `graces[0]`.
    EXPECT_EQ(main->graceNotesBefore(true).size(), 1u);
}

TEST_F(ChordsTests, a_grace_index_past_the_list_is_clamped_and_removal_records_the_position)
{
    Chord* main = ownedChord();
    Chord* g1 = makeChord(NoteType::APPOGGIATURA);
    // With an empty grace list, index 7 is clamped to 0 when the chord is added, as the next check
    // shows.
    g1->setGraceIndex(7);   // a file can claim any index
    main->add(g1);
    EXPECT_EQ(g1->graceIndex(), 0u);
    Chord* g2 = makeChord(NoteType::APPOGGIATURA);
    g2->setGraceIndex(0);
    // `g2` asks for index 0, so it is inserted ahead of `g1`, which moves to position 1.
    main->add(g2);
    EXPECT_EQ(main->graceNotes(), (std::vector<Chord*> { g2, g1 }));

    main->remove(g1);
    // Removal writes the chord's last position (1) back into its grace index, so adding it again
    // puts it back in the same slot.
    EXPECT_EQ(g1->graceIndex(), 1u);
    EXPECT_EQ(main->graceNotes().size(), 1u);
    main->add(g1);   // undo puts it back where it was
    EXPECT_EQ(main->graceNotes(), (std::vector<Chord*> { g2, g1 }));
}

TEST_F(ChordsTests, to_grace_after_maps_only_the_kinds_that_have_an_after_form)
{
    // Each row is a grace kind and the kind `toGraceAfter` should leave it as. The last two rows
    // have no after form and must stay unchanged.
    const struct {
        NoteType from;
        NoteType to;
    } cases[] = {
        { NoteType::APPOGGIATURA, NoteType::GRACE8_AFTER },
        { NoteType::GRACE16, NoteType::GRACE16_AFTER },
        { NoteType::GRACE32, NoteType::GRACE32_AFTER },
        { NoteType::ACCIACCATURA, NoteType::ACCIACCATURA },
        { NoteType::GRACE4, NoteType::GRACE4 },
    };
    for (const auto& c : cases) {
        Chord* g = ownedChord(c.from);
        g->toGraceAfter();
        // Printing the enum value of the source kind identifies the failing row.
        EXPECT_EQ(g->noteType(), c.to) << int(c.from);
    }
}

TEST_F(ChordsTests, an_acciaccatura_asks_for_a_stem_slash_on_every_chord_of_its_beam)
{
    // The beam lives on the stack while the chords live until `TearDown`, so both chords are taken
    // out of it again before it goes out of scope.
    Beam beam(nullptr);
    Chord* a = ownedChord(NoteType::APPOGGIATURA);
    Chord* b = ownedChord(NoteType::APPOGGIATURA);
    beam.add(a);
    beam.add(b);
    // The kind is changed only after both chords are beamed. Making one chord an acciaccatura must
    // turn on the slash for its beam neighbour as well.
    a->setNoteType(NoteType::ACCIACCATURA);
    EXPECT_TRUE(a->showStemSlash());
    EXPECT_TRUE(b->showStemSlash());
    beam.remove(a);
    beam.remove(b);

    Chord* normal = ownedChord();
    // Asking for a slash on a normal, unbeamed chord has no effect.
    normal->requestShowStemSlash(true);
    EXPECT_FALSE(normal->showStemSlash());
}

TEST_F(ChordsTests, a_grace_chord_is_under_the_beam_of_its_main_chord_only_when_that_beam_goes_up)
{
    Beam beam(nullptr);
    Chord* first = ownedChord();
    Chord* main = ownedChord();
    // `first` is put ahead of `main` so that `main` is the beam's last chord but not its first;
    // the two grace checks depend on that.
    beam.add(first);
    beam.add(main);
    Chord* before = makeChord(NoteType::ACCIACCATURA);
    main->add(before);
    Chord* after = makeChord(NoteType::GRACE8_AFTER);
    // Index 1 places the after grace behind the before grace in the main chord's list.
    after->setGraceIndex(1);
    main->add(after);

    // The beam's direction decides, not the main chord's own stem.
    main->mutldata()->up = false;
    beam.setUp(true);
    // A before grace counts as under an upward beam when its main chord is not the beam's first
    // chord.
    EXPECT_TRUE(before->underBeam());     // the main chord is not the beam's first
    EXPECT_FALSE(after->underBeam());     // but it is its last
    // With the beam turned down, the before grace is no longer under it, even though the main
    // chord's own stem now goes up.
    beam.setUp(false);
    main->mutldata()->up = true;
    EXPECT_FALSE(before->underBeam());
    EXPECT_FALSE(main->underBeam());      // not a grace chord
    beam.remove(first);
    beam.remove(main);
}

TEST_F(ChordsTests, chord_rests_at_one_tick_order_grace_before_then_main_then_grace_after)
{
    Chord* main = ownedChord();
    // The rest stands on the same segment and track as the main chord, so all of these chord-rests
    // share one tick. It is added to `owned` by hand because `ownedChord` only makes chords.
    Rest* rest = Factory::createRest(segment);
    rest->setTrack(0);
    owned.push_back(rest);
    Chord* before0 = makeChord(NoteType::ACCIACCATURA);
    before0->setGraceIndex(0);
    main->add(before0);
    Chord* before1 = makeChord(NoteType::APPOGGIATURA);
    before1->setGraceIndex(1);
    main->add(before1);
    Chord* after0 = makeChord(NoteType::GRACE8_AFTER);
    after0->setGraceIndex(2);
    main->add(after0);
    Chord* after1 = makeChord(NoteType::GRACE16_AFTER);
    after1->setGraceIndex(3);
    main->add(after1);

    // Each row asks whether `a` comes before `b` in time. Every pair appears in both directions,
    // and an item against itself or against null must answer false.
    const struct {
        const ChordRest* a;
        const EngravingItem* b;
        bool before;
    } cases[] = {
        { before0, rest, true },
        { rest, before0, false },
        { rest, after0, true },
        { after0, rest, false },
        { before0, before1, true },
        { before1, before0, false },
        { after1, after0, true },     // graces after: descending index
        { after0, after1, false },
        { before1, main, true },
        { main, after0, true },
        { main, main, false },
        { main, nullptr, false },
    };
    // The row index is printed so a failing row can be found.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].a->isBefore(cases[i].b), cases[i].before) << "case " << i;
    }
}

TEST_F(ChordsTests, a_copy_has_its_own_notes_graces_and_stem_and_both_delete_cleanly)
{
    Chord* c = ownedChord();
    addNote(c, 60, 10);
    addNote(c, 64, 8);
    // The grace chord has no entry in `owned`; it is freed along with its main chord.
    Chord* g = makeChord(NoteType::ACCIACCATURA);
    addNote(g, 62, 9);
    c->add(g);
    c->add(Factory::createStem(c));
    // The direction is set only after the stem is added, and the copy must carry it over.
    c->setStemDirection(DirectionV::UP);

    // The copy is added to `owned` so that both chords, each with its own notes, grace and stem,
    // are freed in `TearDown`.
    Chord* copy = c->clone();
    owned.push_back(copy);
    ASSERT_EQ(copy->notes().size(), 2u);
    // The notes must be new objects whose parent is the copy, with the same pitches in the same
    // order.
    EXPECT_NE(copy->notes()[0], c->notes()[0]);
    EXPECT_EQ(copy->notes()[0]->chord(), copy);
    EXPECT_EQ(pitches(copy), pitches(c));
    ASSERT_EQ(copy->graceNotes().size(), 1u);
    EXPECT_EQ(copy->graceNotes()[0]->explicitParent(), copy);
    EXPECT_EQ(copy->graceNotes()[0]->noteType(), NoteType::ACCIACCATURA);
    ASSERT_NE(copy->stem(), nullptr);
    EXPECT_NE(copy->stem(), c->stem());
    EXPECT_EQ(copy->stemDirection(), DirectionV::UP);
}

TEST_F(ChordsTests, a_single_chord_tremolo_still_parented_is_deleted_once_with_its_chord)
{
    // This chord is left out of `owned` so it can be deleted right here, while the tremolo is
    // still attached to it.
    Chord* c = makeChord();
    TremoloSingleChord* t = Factory::createTremoloSingleChord(c);
    c->add(t);
    EXPECT_EQ(c->tremoloSingleChord(), t);
    delete c;   // the sanitizers catch a second delete or a leak
}

TEST_F(ChordsTests, a_single_chord_tremolo_replaces_a_two_chord_one_and_restores_the_value)
{
    Chord* c = ownedChord();
    c->setTicks(Fraction(1, 4));
    // A two-chord tremolo on the stack, set on only one chord. The `true` flag makes the quarter
    // chord be drawn as a half, as the next check shows.
    TremoloTwoChord two(c);
    c->setTremoloTwoChord(&two, true);
    EXPECT_EQ(c->durationType().type(), DurationType::V_HALF);   // drawn one value longer
    EXPECT_FALSE(c->shouldHaveHook());

    TremoloSingleChord* one = Factory::createTremoloSingleChord(c);
    // Setting a single-chord tremolo drops the two-chord one and brings the drawn value back from
    // half to quarter.
    c->setTremoloSingleChord(one);
    EXPECT_EQ(c->tremoloTwoChord(), nullptr);
    EXPECT_EQ(c->tremoloSingleChord(), one);
    EXPECT_EQ(c->durationType().type(), DurationType::V_QUARTER);
    // The tremolo is detached first and then deleted by the test, so the chord holds nothing at
    // `TearDown`.
    c->setTremoloSingleChord(nullptr);
    delete one;
}

TEST_F(ChordsTests, stems_follow_the_value_the_stem_flag_and_stemless_tablature)
{
    Chord* c = ownedChord();
    // An eighth needs both a stem and a hook. The `noStem` flag overrides the value, and a whole
    // note never gets a stem.
    c->setDurationType(DurationType::V_EIGHTH);
    EXPECT_TRUE(c->shouldHaveStem());
    EXPECT_TRUE(c->shouldHaveHook());
    c->setNoStem(true);
    EXPECT_FALSE(c->shouldHaveStem());
    c->setNoStem(false);
    c->setDurationType(DurationType::V_WHOLE);
    EXPECT_FALSE(c->shouldHaveStem());

    StaffType* tab = score->staff(0)->staffType(Fraction(0, 1));
    tab->setGroup(StaffGroup::TAB);
    // On tablature a half note's stem depends on the minim style: NONE gives no stem, SHORTER
    // gives one. A stemless staff type overrides both.
    tab->setMinimStyle(TablatureMinimStyle::NONE);
    c->setDurationType(DurationType::V_HALF);
    EXPECT_FALSE(c->shouldHaveStem());
    tab->setMinimStyle(TablatureMinimStyle::SHORTER);
    EXPECT_TRUE(c->shouldHaveStem());
    tab->setStemless(true);
    EXPECT_FALSE(c->shouldHaveStem());
}

TEST_F(ChordsTests, removing_a_note_not_in_the_chord_is_logged_and_changes_nothing)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    // A note on the stack with no parent; removing it must leave the chord's single note in place.
    Note stranger(nullptr);
    c->remove(&stranger);
    EXPECT_EQ(c->notes().size(), 1u);
}

TEST_F(ChordsTests, slash_notation_fixes_every_note_on_the_middle_line_and_only_the_lowest_shows)
{
    Chord* c = ownedChord();
    addNote(c, 60, 10);
    addNote(c, 64, 8);
    addNote(c, 67, 6);
    EXPECT_FALSE(c->slash());
    // The second argument is false here and true in the voice-four test below, where the result
    // differs.
    c->setSlash(true, false);
    EXPECT_TRUE(c->slash());
    // Turning slashes on forces the stem down.
    EXPECT_EQ(c->stemDirection(), DirectionV::DOWN);
    for (size_t i = 0; i < 3; ++i) {
        const Note* n = c->notes()[i];
        EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_SLASH);
        EXPECT_EQ(n->line(), 4);
        EXPECT_FALSE(n->play());
        EXPECT_EQ(n->visible(), i == 0) << i;
    }
    EXPECT_FALSE(c->isChordPlayable());

    // Turning slashes off makes the notes play and shows the top note again, but keeps the down
    // stem that slashes forced.
    c->setSlash(false, false);
    EXPECT_FALSE(c->slash());
    EXPECT_TRUE(c->isChordPlayable());
    EXPECT_EQ(c->stemDirection(), DirectionV::DOWN);   // left as it was
    EXPECT_TRUE(c->notes()[2]->visible());
}

TEST_F(ChordsTests, a_voice_four_slash_on_percussion_sits_below_the_staff_with_normal_heads)
{
    score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    // Made directly instead of through `ownedChord` because it needs track 3, which the test
    // treats as voice four; it is added to `owned` by hand.
    Chord* c = Factory::createChord(segment);
    owned.push_back(c);
    c->setTrack(3);
    c->setDurationType(DurationType::V_EIGHTH);   // a quarter has no beam mode to change
    addNote(c, 38, 3);
    c->setSlash(true, true);
    EXPECT_EQ(c->notes()[0]->headGroup(), NoteHeadGroup::HEAD_NORMAL);
    EXPECT_EQ(c->notes()[0]->line(), 9);
    EXPECT_EQ(c->ldata()->pos().y(), 0.0);
    EXPECT_TRUE(c->noStem());
    EXPECT_TRUE(c->isSmall());
    EXPECT_EQ(c->beamMode(), BeamMode::NONE);
}

TEST_F(ChordsTests, slashes_turned_off_on_a_drum_staff_give_back_the_drum_heads_and_stem)
{
    // A copy of the default drumset in which pitch 38 uses a cross head and an up stem, so that
    // restoring from the drumset can be told apart from the slash defaults.
    Drumset ds(defaultDrumset());
    ds.drumForEdit(38)->notehead = NoteHeadGroup::HEAD_CROSS;
    ds.drumForEdit(38)->stemDirection = DirectionV::UP;
    score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    score->parts().front()->instrument()->setDrumset(&ds);

    Chord* c = ownedChord();
    addNote(c, 38, 3);
    // While slashed, the drum settings are overridden by a slash head and a down stem.
    c->setSlash(true, false);
    ASSERT_EQ(c->notes()[0]->headGroup(), NoteHeadGroup::HEAD_SLASH);
    ASSERT_EQ(c->stemDirection(), DirectionV::DOWN);

    // Turning slashes off must restore the head and stem direction from the drumset entry for the
    // note's pitch.
    c->setSlash(false, false);
    EXPECT_FALSE(c->slash());
    EXPECT_EQ(c->notes()[0]->headGroup(), NoteHeadGroup::HEAD_CROSS);
    EXPECT_EQ(c->stemDirection(), DirectionV::UP);
}

TEST_F(ChordsTests, play_events_are_replaced_only_by_one_list_per_note)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    addNote(c, 64);
    // One event list per note. The first event of the second note starts at length 1000, and 500
    // is written into the copy only.
    std::vector<NoteEventList> lists = c->getNoteEventLists();
    ASSERT_EQ(lists.size(), 2u);
    lists[1][0].len = 500;
    // Passing a single list for a two-note chord is refused as a whole, so the second note keeps
    // 1000.
    c->setNoteEventLists({ lists[0] });   // one list for two notes: refused
    EXPECT_EQ(c->notes()[1]->playEvents()[0].len, 1000);
    c->setNoteEventLists(lists);
    EXPECT_EQ(c->notes()[1]->playEvents()[0].len, 500);
}

TEST_F(ChordsTests, an_unlinked_copy_gets_its_own_unlinked_chord_bracket)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    // The bracket is stored through `add`, and the checks read it back from the chord's `el()`
    // list.
    EngravingItem* bracket = Factory::createChordBracket(c);
    c->add(bracket);
    // The copy must hold a new bracket of the same type. Neither the copy's bracket nor the
    // original becomes linked.
    std::unique_ptr<Chord> copy(c->clone());
    ASSERT_EQ(copy->el().size(), 1u);
    EXPECT_NE(copy->el()[0], bracket);
    EXPECT_EQ(copy->el()[0]->type(), ElementType::CHORD_BRACKET);
    EXPECT_FALSE(copy->el()[0]->isLinked());
    EXPECT_FALSE(bracket->isLinked());
}

TEST_F(ChordsTests, a_linked_copy_links_chord_and_notes_and_both_delete_cleanly)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    addNote(c, 64);
    // Unlike `clone`, `linkedClone` links the copy to its source and each copied note to the note
    // at the same index.
    Chord* copy = static_cast<Chord*>(c->linkedClone());
    ASSERT_NE(copy->links(), nullptr);
    EXPECT_TRUE(c->isLinked(copy));
    ASSERT_EQ(copy->notes().size(), 2u);
    EXPECT_TRUE(c->notes()[0]->isLinked(copy->notes()[0]));
    EXPECT_TRUE(c->notes()[1]->isLinked(copy->notes()[1]));
    // The copy is not in `owned`, so it is deleted here, before the source, which must keep both
    // its notes.
    delete copy;   // the source stays whole; the sanitizers watch the link lists
    EXPECT_EQ(c->notes().size(), 2u);
}

TEST_F(ChordsTests, a_beam_is_painted_from_its_first_chord_only)
{
    // A heap beam shared by two chords. It is emptied before it is deleted, and the chords
    // themselves are freed in `TearDown`.
    Beam* beam = new Beam(nullptr);
    Chord* first = ownedChord();
    Chord* second = ownedChord();
    beam->add(first);
    beam->add(second);
    auto visits = [beam](Chord* c) {
        int n = 0;
        // Counts how many times the beam is reported while scanning one chord's elements.
        c->scanElements([beam, &n](EngravingItem* e) { n += e == beam; });
        return n;
    };
    // Only the first chord reports the beam, so a full scan meets it once and not once per chord.
    EXPECT_EQ(visits(first), 1);
    EXPECT_EQ(visits(second), 0);
    beam->remove(first);
    beam->remove(second);
    delete beam;
}

// ---------------------------------------------------------------------------------------------
// Two-chord tremolo pairs

namespace {
// Fixture with chords `a` (C) and `b` (E) and a sixteenth-stroke tremolo whose two ends are set
// but which is not yet added to either chord. Each test adds it and deletes it itself, since it is
// not in `owned`.
class TremoloPairsTests : public ChordsTests
{
protected:
    void SetUp() override
    {
        ChordsTests::SetUp();
        a = ownedChord();
        b = ownedChord();
        addNote(a, 60);
        addNote(b, 64);
        t = Factory::createTremoloTwoChord(a);
        t->setTremoloType(TremoloType::C16);
        t->setChord1(a);
        t->setChord2(b);
    }

    Chord* a = nullptr;
    Chord* b = nullptr;
    TremoloTwoChord* t = nullptr;
};
}

TEST_F(TremoloPairsTests, adding_to_one_chord_links_both_and_writes_them_one_value_longer)
{
    // Adding to `a` alone must also make `b` point at the tremolo.
    a->add(t);
    EXPECT_EQ(a->tremoloTwoChord(), t);
    EXPECT_EQ(b->tremoloTwoChord(), t);
    // The tremolo and both chords are written one value longer, quarter becoming half, and the
    // second chord loses its hook.
    EXPECT_EQ(t->durationType().type(), DurationType::V_HALF);
    EXPECT_EQ(a->durationType().type(), DurationType::V_HALF);
    EXPECT_EQ(b->durationType().type(), DurationType::V_HALF);
    EXPECT_EQ(a->tremoloChordType(), TremoloChordType::TremoloFirstChord);
    EXPECT_EQ(b->tremoloChordType(), TremoloChordType::TremoloSecondChord);
    EXPECT_EQ(b->tremoloType(), TremoloType::C16);
    EXPECT_FALSE(b->shouldHaveHook());

    // Removing it from either chord releases both and gives back their own values.
    b->remove(t);
    EXPECT_EQ(a->tremoloTwoChord(), nullptr);
    EXPECT_EQ(b->tremoloTwoChord(), nullptr);
    EXPECT_EQ(a->durationType().type(), DurationType::V_QUARTER);
    EXPECT_EQ(b->durationType().type(), DurationType::V_QUARTER);
    EXPECT_EQ(a->tremoloChordType(), TremoloChordType::TremoloNone);
    EXPECT_EQ(a->tremoloType(), TremoloType::INVALID_TREMOLO);
    // After removal neither chord refers to the tremolo, so the test deletes it.
    delete t;
}

TEST_F(TremoloPairsTests, a_single_chord_tremolo_on_one_chord_releases_the_pair_from_both)
{
    a->add(t);
    TremoloSingleChord* one = Factory::createTremoloSingleChord(b);
    one->setTremoloType(TremoloType::R8);
    // Putting a single-chord tremolo on `b` releases the pair from both chords, not only from `b`,
    // and gives `a` back its quarter.
    b->add(one);
    EXPECT_EQ(a->tremoloTwoChord(), nullptr);
    EXPECT_EQ(b->tremoloTwoChord(), nullptr);
    EXPECT_EQ(b->tremoloChordType(), TremoloChordType::TremoloSingle);
    EXPECT_EQ(b->tremoloType(), TremoloType::R8);
    EXPECT_EQ(a->durationType().type(), DurationType::V_QUARTER);
    // The released pair is still owned by the test, so it is deleted here.
    delete t;
    delete one;   // its chord no longer points to it afterwards
    EXPECT_EQ(b->tremoloSingleChord(), nullptr);
}

TEST_F(TremoloPairsTests, deleting_the_tremolo_releases_both_chords)
{
    a->add(t);
    // Deleting the tremolo while it is still attached must clear both chords and give back their
    // quarter values.
    delete t;
    EXPECT_EQ(a->tremoloTwoChord(), nullptr);
    EXPECT_EQ(b->tremoloTwoChord(), nullptr);
    EXPECT_EQ(b->durationType().type(), DurationType::V_QUARTER);
}

TEST_F(TremoloPairsTests, deleting_a_tremolo_leaves_a_chord_that_moved_on_to_another)
{
    a->add(t);
    TremoloTwoChord* other = Factory::createTremoloTwoChord(b);
    other->setTremoloType(TremoloType::C8);
    other->setChord1(b);
    // `b` leaves the first pair for `other`, so deleting `t` afterwards must not clear `b`'s link
    // to `other`.
    b->add(other);   // releases the first pair
    delete t;
    EXPECT_EQ(b->tremoloTwoChord(), other);
    delete other;
    EXPECT_EQ(b->tremoloTwoChord(), nullptr);
}

TEST_F(TremoloPairsTests, a_deleted_chord_is_forgotten_by_its_tremolo)
{
    a->add(t);
    // `b` is taken out of `owned` before it is deleted so that `TearDown` does not delete it
    // again.
    std::erase(owned, b);
    delete b;
    // The tremolo drops its deleted second chord while `a` keeps its link.
    EXPECT_EQ(t->chord2(), nullptr);
    EXPECT_EQ(a->tremoloTwoChord(), t);
    delete t;   // must not touch the deleted chord (the sanitizers watch)
    EXPECT_EQ(a->tremoloTwoChord(), nullptr);
}

TEST_F(TremoloPairsTests, the_pair_is_scanned_once_and_copied_only_from_its_first_chord)
{
    a->add(t);
    int visits = 0;
    // One counter shared by scans of both chords. Only one visit in total is allowed.
    auto count = [this, &visits](EngravingItem* e) { visits += e == t; };
    a->scanElements(count);
    b->scanElements(count);
    EXPECT_EQ(visits, 1);

    std::unique_ptr<Chord> copyA(a->clone());
    // The copy of `a` gets a new tremolo that starts at the copy and has no second chord, yet it
    // still counts as a first chord drawn as a half.
    ASSERT_NE(copyA->tremoloTwoChord(), nullptr);
    EXPECT_NE(copyA->tremoloTwoChord(), t);
    EXPECT_EQ(copyA->tremoloTwoChord()->chord1(), copyA.get());
    EXPECT_EQ(copyA->tremoloTwoChord()->chord2(), nullptr);
    EXPECT_EQ(copyA->tremoloChordType(), TremoloChordType::TremoloFirstChord);
    EXPECT_EQ(copyA->durationType().type(), DurationType::V_HALF);

    std::unique_ptr<Chord> copyB(b->clone());
    // Copying the second chord of a pair copies no tremolo.
    EXPECT_EQ(copyB->tremoloTwoChord(), nullptr);
    // The source pair is untouched by its copies.
    EXPECT_EQ(t->chord1(), a);
    EXPECT_EQ(t->chord2(), b);
    delete t;
}

TEST_F(TremoloPairsTests, strokes_shrink_with_a_small_chord)
{
    a->add(t);
    // The stroke height is measured before and after making `a` small and must scale by the
    // style's small-note magnification.
    const double full = t->minHeight();
    a->setSmall(true);
    const double mag = score->style().value(Sid::smallNoteMag).toReal();
    EXPECT_NEAR(t->minHeight(), full * mag, 1e-9);
    delete t;
}

// ---------------------------------------------------------------------------------------------
// Hooks, ledger lines and stems

TEST_F(ChordsTests, hooks_are_owned_scanned_copied_and_removed_like_stems)
{
    Chord* c = ownedChord();
    addNote(c, 72);
    c->setDurationType(DurationType::V_EIGHTH);
    // A hook made directly and added like a stem. After `add` the chord reports it as its hook and
    // its parent.
    Hook* h = new Hook(c);
    h->setHookType(1);
    c->add(h);
    EXPECT_EQ(c->hook(), h);
    EXPECT_EQ(h->explicitParent(), c);
    // Hook type 1 on this chord gives the up eighth-flag symbol.
    EXPECT_EQ(h->sym(), SymId::flag8thUp);
    bool scanned = false;
    c->scanElements([h, &scanned](EngravingItem* e) { scanned |= e == h; });
    EXPECT_TRUE(scanned);

    // The hook's magnification must follow the chord's once the chord is made small.
    c->setSmall(true);
    EXPECT_DOUBLE_EQ(h->mag(), c->mag());

    std::unique_ptr<Chord> copy(c->clone());
    ASSERT_NE(copy->hook(), nullptr);
    EXPECT_NE(copy->hook(), h);
    EXPECT_EQ(copy->hook()->hookType(), 1);

    // After `remove` the chord no longer refers to the hook, so the test deletes it.
    c->remove(h);
    EXPECT_EQ(c->hook(), nullptr);
    delete h;
}

TEST_F(ChordsTests, ledger_lines_are_resized_in_place_and_scanned_but_never_added)
{
    Chord* c = ownedChord();
    addNote(c, 84);
    // Growing to three and shrinking to two must keep the same object at index 0 rather than
    // rebuilding the list.
    c->resizeLedgerLinesTo(3);
    ASSERT_EQ(c->ledgerLines().size(), 3u);
    const LedgerLine* first = c->ledgerLines()[0];
    c->resizeLedgerLinesTo(2);
    ASSERT_EQ(c->ledgerLines().size(), 2u);
    EXPECT_EQ(c->ledgerLines()[0], first);   // kept lines are reused
    int scanned = 0;
    // Only ledger lines are counted; the scan must report both remaining lines.
    c->scanElements([&scanned](EngravingItem* e) { scanned += e->type() == ElementType::LEDGER_LINE; });
    EXPECT_EQ(scanned, 2);
    c->resizeLedgerLinesTo(0);
    EXPECT_TRUE(c->ledgerLines().empty());

    c->resizeLedgerLinesTo(2);   // left for the chord's destructor
    // A stray ledger line on the stack with the dummy as parent. Adding it must be refused so the
    // list stays at two.
    LedgerLine stray(dummy);
    c->add(&stray);   // refused with an assertion line
    EXPECT_EQ(c->ledgerLines().size(), 2u);
}

TEST_F(ChordsTests, a_beam_extension_lengthens_the_stem_and_never_makes_it_negative)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    // Without a stem the extension is ignored and the default length stays 0.
    c->setBeamExtension(5.0);   // no stem: nothing to lengthen
    EXPECT_DOUBLE_EQ(c->defaultStemLength(), 0.0);

    c->add(Factory::createStem(c));
    const double sp = c->spatium();
    c->stem()->setBaseLength(Spatium(3.5));
    c->setDefaultStemLength(3.5 * sp);
    // Extensions add to the current length: 3.5 plus 1 space gives 4.5. The stem's base length is
    // kept in spaces and the default length in raster units, hence the factor `sp`.
    c->setBeamExtension(sp);
    EXPECT_DOUBLE_EQ(c->stem()->baseLength().val(), 4.5);
    EXPECT_DOUBLE_EQ(c->defaultStemLength(), 4.5 * sp);
    // 4.5 minus 10 spaces would be -5.5, so the stem's base length is held at 0.
    c->setBeamExtension(-10 * sp);
    EXPECT_DOUBLE_EQ(c->stem()->baseLength().val(), 0.0);
    EXPECT_DOUBLE_EQ(c->defaultStemLength(), 0.0);   // the larger of -5.5 spaces and the stem's 0
}

TEST_F(ChordsTests, a_stem_takes_its_direction_from_its_chord)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    Stem* stem = Factory::createStem(c);
    c->add(stem);
    // The stem has no direction of its own and reads the chord's layout flag each time.
    c->mutldata()->up = false;
    EXPECT_FALSE(stem->up());
    c->mutldata()->up = true;
    EXPECT_TRUE(stem->up());

    // Setting the direction property on the stem writes it to the chord, and reading it back from
    // the stem gives the chord's value.
    EXPECT_TRUE(stem->setProperty(Pid::STEM_DIRECTION, PropertyValue(DirectionV::DOWN)));
    EXPECT_EQ(c->stemDirection(), DirectionV::DOWN);
    EXPECT_EQ(stem->getProperty(Pid::STEM_DIRECTION).value<DirectionV>(), DirectionV::DOWN);
}

TEST_F(ChordsTests, dragging_the_stem_end_moves_the_flag_at_once)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    Stem* stem = Factory::createStem(c);
    c->add(stem);
    Hook* h = new Hook(c);
    c->add(h);
    // The hook is given a known position so that the drag shift can be checked exactly.
    h->mutldata()->setPos(1.0, 2.0);
    EditData ed;
    ed.curGrip = Grip::START;
    ed.delta = orva::PointF(0, -3.0);
    // Dragging the start grip by -3 vertically moves the hook from y 2 to y -1 at once, leaving x
    // at 1.
    stem->dragGrip(ed);
    EXPECT_DOUBLE_EQ(h->ldata()->pos().x(), 1.0);
    EXPECT_DOUBLE_EQ(h->ldata()->pos().y(), -1.0);
}

TEST_F(ChordsTests, only_through_stem_tremolos_may_be_dropped_on_a_stem)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    Stem* stem = Factory::createStem(c);
    c->add(stem);
    // Rows pair a single-chord tremolo type with whether the stem accepts it. Two stroke types
    // pass, while a buzz roll and the invalid type are refused.
    const struct {
        TremoloType type;
        bool accepted;
    } cases[] = {
        { TremoloType::R8, true }, { TremoloType::R64, true },
        { TremoloType::BUZZ_ROLL, false }, { TremoloType::INVALID_TREMOLO, false },
    };
    for (const auto& tc : cases) {
        // Each tremolo is parented to the dummy chord and freed by its `unique_ptr` at the end of
        // the loop pass.
        std::unique_ptr<TremoloSingleChord> t(Factory::createTremoloSingleChord(dummy->chord()));
        t->setTremoloType(tc.type);
        EditData ed;
        ed.dropElement = t.get();
        EXPECT_EQ(stem->acceptDrop(ed), tc.accepted) << int(tc.type);
    }
    // A two-chord tremolo is refused by `acceptDrop`.
    std::unique_ptr<TremoloTwoChord> two(Factory::createTremoloTwoChord(dummy->chord()));
    EditData ed;
    ed.dropElement = two.get();
    EXPECT_FALSE(stem->acceptDrop(ed));
    // Ownership passes to `drop`, which must delete the tremolo and attach nothing, so the chord
    // still has no two-chord tremolo.
    ed.dropElement = two.release();
    EXPECT_EQ(stem->drop(ed), nullptr);   // deleted, nothing added
    EXPECT_EQ(c->tremoloTwoChord(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Chord lines on notes

TEST_F(ChordsTests, a_chord_line_on_a_note_gives_it_the_matching_slide)
{
    // Rows pair each chord-line type with the slide-to and slide-from values its note should get.
    // NOTYPE leaves both at 0.
    const struct {
        ChordLineType type;
        int slideTo;
        int slideFrom;
    } cases[] = {
        { ChordLineType::SCOOP, 1, 0 }, { ChordLineType::PLOP, 2, 0 },
        { ChordLineType::DOIT, 0, 3 }, { ChordLineType::FALL, 0, 4 },
        { ChordLineType::NOTYPE, 0, 0 },
    };
    for (const auto& tc : cases) {
        Chord* c = ownedChord();
        Note* n = addNote(c, 60);
        ChordLine* cl = Factory::createChordLine(c);
        cl->setChordLineType(tc.type);
        c->add(cl);
        // The note is set after the line is added to the chord, and setting it must write the
        // matching slide values onto that note.
        cl->setNote(n);
        EXPECT_EQ(cl->note(), n);
        EXPECT_EQ(n->slideToType(), tc.slideTo) << int(tc.type);
        EXPECT_EQ(n->slideFromType(), tc.slideFrom) << int(tc.type);
    }
}

TEST_F(ChordsTests, a_copied_chord_line_belongs_to_the_copy_s_note_of_the_same_pitch)
{
    Chord* c = ownedChord();
    addNote(c, 60);
    Note* top = addNote(c, 67);
    ChordLine* cl = Factory::createChordLine(c);
    cl->setChordLineType(ChordLineType::FALL);
    c->add(cl);
    // The fall is attached to the top note (G, 67), not to the first note of the chord.
    cl->setNote(top);

    std::unique_ptr<Chord> copy(c->clone());
    // The copied chord line must point to the copy's own note with the same pitch and keep its
    // slide-from value.
    ChordLine* copied = copy->chordLine();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->note(), nullptr);
    EXPECT_EQ(copied->note()->chord(), copy.get());
    EXPECT_EQ(copied->note()->pitch(), 67);
    EXPECT_EQ(copied->note()->slideFromType(), 4);
}

TEST_F(ChordsTests, ledger_lines_of_the_dummy_chord_go_once_with_the_score)
{
    // Ledger lines given to the fixture's dummy chord are left for the score to free.
    dummy->chord()->resizeLedgerLinesTo(2);   // the sanitizers catch a second delete
    EXPECT_EQ(dummy->chord()->ledgerLines().size(), 2u);
}

TEST_F(ChordsTests, a_flag_without_a_music_font_has_no_anchor_and_does_not_crash)
{
    Chord* c = ownedChord();
    Hook* h = new Hook(c);
    c->add(h);
    h->setHookType(2);
    // The anchor check on an attached hook runs only when the score has no engraving font.
    if (!score->engravingFont()) {
        EXPECT_EQ(h->smuflAnchor(), orva::PointF());
    }
    // A hook with no parent at all must also answer a zero anchor point.
    Hook lone(nullptr);   // no score at all
    EXPECT_EQ(lone.smuflAnchor(), orva::PointF());
}

TEST_F(TremoloPairsTests, a_cross_staff_pair_needs_different_staves_and_stems_turned_towards_each_other)
{
    a->add(t);
    // Rows give the staff moves and stem directions of `a` and `b`. A pair counts as crossing only
    // when the moves differ and the chord with the smaller move has its stem down while the other
    // has its stem up.
    const struct {
        int moveA, moveB;
        bool upA, upB;
        bool cross;
    } cases[] = {
        { 0, 0, false, true, false },    // one staff, whatever the stems
        { 0, 1, false, true, true },     // upper stem down, lower stem up
        { 0, 1, true, true, false },
        { 1, 0, true, false, true },     // the second chord is the upper one
        { 1, 0, false, true, false },
    };
    for (const auto& tc : cases) {
        a->setStaffMove(tc.moveA);
        b->setStaffMove(tc.moveB);
        a->mutldata()->up = tc.upA;
        b->mutldata()->up = tc.upB;
        // The same loop also checks that the tremolo reports the larger and smaller of the two
        // staff moves.
        EXPECT_EQ(t->crossStaffBeamBetween(), tc.cross) << tc.moveA << tc.moveB << tc.upA << tc.upB;
        EXPECT_EQ(t->maxCRMove(), std::max(tc.moveA, tc.moveB));
        EXPECT_EQ(t->minCRMove(), std::min(tc.moveA, tc.moveB));
    }
    delete t;
}

// Parenthesis groups: a group is found by either of its parentheses; notes join in chord order
// (lower on the staff first) and leave wherever they stand; an unknown parenthesis changes nothing.
TEST_F(ChordsTests, notes_join_and_leave_a_parenthesis_group_in_chord_order)
{
    Chord* c = ownedChord();
    Note* low = addNote(c, 60, 10);
    Note* mid = addNote(c, 64, 8);
    Note* high = addNote(c, 67, 6);
    // A group with both parentheses and only the lowest note, handed to the chord. A parenthesis
    // made on the same chord but never added serves as the stranger.
    auto* info = new NoteParenthesisInfo();
    info->leftParen = Factory::createParenthesis(c);
    info->rightParen = Factory::createParenthesis(c);
    info->notes = { low };
    c->addNoteParenthesisInfo(info);
    std::unique_ptr<Parenthesis> stranger(Factory::createParenthesis(c));

    EXPECT_EQ(c->findNoteParenthesisInfo(info->leftParen), info);
    EXPECT_EQ(c->findNoteParenthesisInfo(info->rightParen), info);
    EXPECT_EQ(c->findNoteParenthesisInfo(stranger.get()), nullptr);
    EXPECT_EQ(c->findNoteParenthesisInfo(static_cast<const Parenthesis*>(nullptr)), nullptr);

    // Notes are added through either parenthesis of the group, in the order high then mid, yet the
    // list ends up low, mid, high.
    c->addNoteToParenthesisInfo(high, info->rightParen);
    c->addNoteToParenthesisInfo(mid, info->leftParen);
    EXPECT_EQ(info->notes, (std::vector<Note*> { low, mid, high }));
    // Going through a parenthesis that belongs to no group leaves the group's three notes as they
    // are.
    c->addNoteToParenthesisInfo(mid, stranger.get());
    EXPECT_EQ(info->notes.size(), 3u);

    // Removing the middle note leaves the other two in order; removing through the stranger
    // changes nothing.
    c->removeNoteFromParenthesisInfo(mid, info->leftParen);
    EXPECT_EQ(info->notes, (std::vector<Note*> { low, high }));
    c->removeNoteFromParenthesisInfo(low, stranger.get());
    EXPECT_EQ(info->notes, (std::vector<Note*> { low, high }));

    // A group made from notes in any order keeps them in chord order, in copies too.
    auto* made = new NoteParenthesisInfo(Factory::createParenthesis(c), Factory::createParenthesis(c), { high, low, mid });
    // The constructor sorts the notes it is given (high, low, mid) into chord order.
    EXPECT_EQ(made->notes, (std::vector<Note*> { low, mid, high }));
    c->addNoteParenthesisInfo(made);
    std::unique_ptr<Chord> copy(c->clone());
    ASSERT_EQ(copy->noteParenthesisInfos().size(), 2u);
    // The copy holds both groups, and its last group's notes run from the copy's 60 to its 67.
    const std::vector<Note*>& copied = copy->noteParenthesisInfos().back()->notes;
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied.front()->pitch(), 60);
    EXPECT_EQ(copied.back()->pitch(), 67);
}
