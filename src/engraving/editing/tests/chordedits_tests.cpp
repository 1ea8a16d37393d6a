#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// An earlier test source of the same unity batch defines one-letter note macros.
#undef E
#undef Q

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/part.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/editing/edit.h"
#include "engraving/editing/editcapo.h"
#include "engraving/editing/editchord.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/edittremolo.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// One staff, one measure of four chords (a quarter each unless given), a second measure with one
// whole-note chord; actions run as closed macros.
class ChordEditsTests : public ::testing::Test
{
protected:
    // The staff type presets, also when these tests run alone.
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void build(const std::vector<Fraction>& lengths)
    {
        score = makeTestScore(1);
        measures = appendTestMeasures(score.get(), 2);
        for (Measure* m : measures) {
            m->createStaves(0);
        }
        chords.clear();
        Fraction tick(0, 1);
        for (const Fraction& l : lengths) {
            chords.push_back(addChord(measures[0], tick, l, { 60, 64 }));
            tick += l;
        }
        chords.push_back(addChord(measures[1], measures[1]->tick(), Fraction(1, 1), { 60 }));
    }

    Chord* addChord(Measure* m, const Fraction& tick, const Fraction& len, std::initializer_list<int> pitches)
    {
        Chord* c = Factory::createChord(score->rootItem()->dummy()->segment());
        c->setTrack(0);
        c->setDurationType(TDuration(len));
        c->setTicks(len);
        for (int p : pitches) {
            Note* n = Factory::createNote(c);
            n->setTrack(0);
            n->setPitch(p, 14, 14);
            c->add(n);
        }
        Segment* seg = m->getSegment(SegmentType::ChordRest, tick);
        c->setParent(seg);
        score->addElement(c);
        return c;
    }

    //! A bend from start to end, known to both notes; freeBend takes it out again.
    static GuitarBend* addBend(Note* start, Note* end)
    {
        GuitarBend* bend = Factory::createGuitarBend(start);
        bend->setTrack(0);
        bend->setStartElement(start);
        bend->setEndElement(end);
        start->spannerFor().push_back(bend);
        end->spannerBack().push_back(bend);
        return bend;
    }

    static void freeBend(GuitarBend* bend, Note* start, Note* end)
    {
        start->spannerFor().clear();
        end->spannerBack().clear();
        delete bend;
    }

    void action(const std::function<void()>& f)
    {
        score->undoStack()->beginMacro();
        f();
        score->undoStack()->endMacro(false);
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::vector<Chord*> chords;
};

const Fraction quarter(1, 4);
}

// A moved tremolo joins the chords at the two ticks when they match; chords of different lengths
// or in different measures cannot carry it, so it is removed. Undo gives it its chords back.
TEST_F(ChordEditsTests, moved_tremolo_joins_matching_chords_or_is_removed_and_undo_restores_it)
{
    struct Case {
        const char* name;
        std::vector<Fraction> lengths;
        size_t to1, to2;
        bool kept;
    };
    const std::vector<Case> cases {
        { "equal lengths", { quarter, quarter, quarter, quarter }, 2, 3, true },
        { "different lengths", { quarter, quarter, quarter, Fraction(1, 8) }, 2, 3, false },
        { "different measures", { quarter, quarter, quarter, quarter }, 3, 4, false },
    };
    for (const Case& c : cases) {
        build(c.lengths);
        TremoloTwoChord* t = Factory::createTremoloTwoChord(chords[0]);
        t->setTrack(0);
        t->setChord1(chords[0]);
        t->setChord2(chords[1]);
        t->setParent(chords[0]);
        chords[0]->setTremoloTwoChord(t, false);
        chords[1]->setTremoloTwoChord(t, false);

        action([&] {
            score->undo(new MoveTremolo(score.get(), chords[c.to1]->tick(), chords[c.to2]->tick(), t, 0));
        });
        if (c.kept) {
            EXPECT_EQ(t->chord1(), chords[c.to1]) << c.name;
            EXPECT_EQ(t->chord2(), chords[c.to2]) << c.name;
        }
        EXPECT_EQ(chords[c.to1]->tremoloTwoChord() == t, c.kept) << c.name;
        EXPECT_EQ(chords[0]->tremoloTwoChord(), nullptr) << c.name;

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(t->chord1(), chords[0]) << c.name;
        EXPECT_EQ(t->chord2(), chords[1]) << c.name;
        EXPECT_EQ(chords[0]->tremoloTwoChord(), t) << c.name;
        EXPECT_EQ(chords[c.to1]->tremoloTwoChord(), nullptr) << c.name;
        // The tremolo hangs on its chords, which do not own it.
        chords[0]->setTremoloTwoChord(nullptr, false);
        chords[1]->setTremoloTwoChord(nullptr, false);
        delete t;
    }
}

// A tremolo already on a target chord is taken out through a removal command, so undo brings
// it back onto its own chords.
TEST_F(ChordEditsTests, moved_tremolo_displaces_another_and_undo_brings_it_back)
{
    build({ quarter, quarter, quarter, quarter });
    auto attach = [&](Chord* a, Chord* b) {
        TremoloTwoChord* t = Factory::createTremoloTwoChord(a);
        t->setTrack(0);
        t->setChord1(a);
        t->setChord2(b);
        t->setParent(a);
        a->setTremoloTwoChord(t, false);
        b->setTremoloTwoChord(t, false);
        return t;
    };
    TremoloTwoChord* moving = attach(chords[0], chords[1]);
    TremoloTwoChord* other = attach(chords[2], chords[3]);
    action([&] { score->undo(new MoveTremolo(score.get(), chords[2]->tick(), chords[3]->tick(), moving, 0)); });
    EXPECT_EQ(chords[2]->tremoloTwoChord(), moving);
    EXPECT_EQ(chords[3]->tremoloTwoChord(), moving);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(chords[0]->tremoloTwoChord(), moving);
    EXPECT_EQ(chords[2]->tremoloTwoChord(), other);
    EXPECT_EQ(chords[3]->tremoloTwoChord(), other);
    for (size_t i = 0; i < 4; ++i) {
        chords[i]->setTremoloTwoChord(nullptr, false);
    }
    delete moving;
    delete other;
}

// User parentheses are one undoable record on the chord; generated ones go in directly and stay
// when the action is undone.
TEST_F(ChordEditsTests, user_parentheses_are_undoable_and_generated_ones_are_not_recorded)
{
    for (bool generated : { false, true }) {
        build({ quarter, quarter, quarter, quarter });
        Chord* c = chords[0];
        action([&] { EditChordParentheses::undoAddParenthesesToNotes(c, c->notes(), true, generated); });
        ASSERT_EQ(c->noteParenthesisInfos().size(), 1u) << generated;
        const NoteParenthesisInfo* info = c->noteParenthesisInfos().front();
        EXPECT_EQ(info->notes.size(), 2u);
        EXPECT_EQ(info->leftParen->direction(), DirectionH::LEFT);
        EXPECT_EQ(info->rightParen->direction(), DirectionH::RIGHT);
        EXPECT_EQ(info->leftParen->generated(), generated);

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(c->noteParenthesisInfos().size(), generated ? 1u : 0u) << generated;
        // Redone and undone again, the record is freed with the history (leak sanitizer).
        score->undoStack()->redo(nullptr);
        if (!generated) {
            action([&] { EditChordParentheses::undoRemoveParenthesesFromNote(c, c->notes()[0],
                                                                              c->noteParenthesisInfos().front()->leftParen,
                                                                              true); });
            EXPECT_EQ(c->noteParenthesisInfos().front()->notes.size(), 1u);
            score->undoStack()->undo(nullptr);
            EXPECT_EQ(c->noteParenthesisInfos().front()->notes.size(), 2u);
        }
    }
}

namespace {
CapoParams capoParams(CapoParams::TransposeMode mode, int fret, bool active)
{
    CapoParams p;
    p.transposeMode = mode;
    p.fretPosition = fret;
    p.active = active;
    return p;
}
}

// A capo change moves the notes of covered strings in the given range only: by the fret
// difference in standard mode, back by the old fret when leaving standard mode, not at all for
// a fret change in playback mode.
TEST_F(ChordEditsTests, capo_change_moves_covered_notes_in_its_range)
{
    using Mode = CapoParams::TransposeMode;
    struct Case {
        const char* name;
        CapoParams from, to;
        int endTick;
        int firstPitch;    // the lower note of the first chord afterwards
        int secondMeasurePitch;
    };
    const int m2 = 1920;
    const std::vector<Case> cases {
        { "fret 2 to 5 in standard", capoParams(Mode::STANDARD, 2, true), capoParams(Mode::STANDARD, 5, true), -1, 63, 63 },
        { "standard to playback", capoParams(Mode::STANDARD, 3, true), capoParams(Mode::PLAYBACK, 3, true), -1, 57, 57 },
        { "fret change in playback", capoParams(Mode::PLAYBACK, 2, true), capoParams(Mode::PLAYBACK, 5, true), -1, 60, 60 },
        { "deactivated in standard", capoParams(Mode::STANDARD, 3, true), capoParams(Mode::STANDARD, 3, false), -1, 57, 57 },
        { "end tick excluded", capoParams(Mode::STANDARD, 2, true), capoParams(Mode::STANDARD, 5, true), m2, 63, 60 },
    };
    for (const Case& c : cases) {
        build({ quarter, quarter, quarter, quarter });
        EditCapo::updateNotationForCapoChange(c.from, c.to, score->staff(0), 0, c.endTick);
        EXPECT_EQ(chords[0]->notes()[0]->pitch(), c.firstPitch) << c.name;
        EXPECT_EQ(chords[4]->notes()[0]->pitch(), c.secondMeasurePitch) << c.name;
    }
}

// A standard bend that a capo change leaves starting on an open string moves, with its end note,
// to the next string, where the start can be bent.
TEST_F(ChordEditsTests, capo_change_moves_a_bend_off_an_open_string)
{
    using Mode = CapoParams::TransposeMode;
    build({ quarter, quarter, quarter, quarter });
    score->staff(0)->part()->instrument()->setStringData(
        StringData(24, { { 40 }, { 45 }, { 50 }, { 55 }, { 59 }, { 64 } }));
    // 60 on the B string (string 1) at fret 1, bent to 62 at fret 3.
    Note* start = chords[0]->notes()[0];
    Note* end = chords[1]->notes()[0];
    end->setPitch(62, 16, 16);
    start->setString(1);
    start->setFret(1);
    end->setString(1);
    end->setFret(3);
    GuitarBend bend(start);
    bend.setBendType(GuitarBendType::BEND);
    bend.setStartElement(start);
    bend.setEndElement(end);
    start->spannerFor().push_back(&bend);
    end->spannerBack().push_back(&bend);

    // One fret lower in standard mode: the start lands on the open B string.
    EditCapo::updateNotationForCapoChange(capoParams(Mode::STANDARD, 3, true), capoParams(Mode::STANDARD, 2, true),
                                          score->staff(0), 0, -1);
    EXPECT_EQ(start->pitch(), 59);
    EXPECT_EQ(end->pitch(), 61);
    EXPECT_EQ(start->string(), 2) << "moved to the G string";
    EXPECT_EQ(start->fret(), 4);
    EXPECT_EQ(end->string(), 2) << "the end follows the start's string";

    std::erase(start->spannerFor(), &bend);
    std::erase(end->spannerBack(), &bend);
}

// The staff's capo map brings the notes along as capos come and go: a first capo that transposes
// moves them from where they were played, a change at the same tick moves them by the
// difference, the same parameters again change nothing, and removing the capo returns them.
// Loading only stores.
TEST_F(ChordEditsTests, staff_capo_map_changes_move_the_notes)
{
    using Mode = CapoParams::TransposeMode;
    build({ quarter, quarter, quarter, quarter });
    Staff* staff = score->staff(0);
    const Note* first = chords[0]->notes()[0];

    staff->insertCapoParams(Fraction(0, 1), capoParams(Mode::STANDARD, 3, true), true);
    EXPECT_EQ(first->pitch(), 60) << "stored only";
    staff->removeCapoParams(Fraction(0, 1));
    EXPECT_EQ(first->pitch(), 57) << "removal brings the stored capo's notes back";
    staff->insertCapoParams(Fraction(0, 1), capoParams(Mode::STANDARD, 3, true), false);
    EXPECT_EQ(first->pitch(), 60) << "first capo in standard mode";
    staff->insertCapoParams(Fraction(0, 1), capoParams(Mode::STANDARD, 3, true), false);
    EXPECT_EQ(first->pitch(), 60) << "the same parameters again";
    staff->insertCapoParams(Fraction(0, 1), capoParams(Mode::STANDARD, 5, true), false);
    EXPECT_EQ(first->pitch(), 62) << "another fret at the same tick";
    staff->removeCapoParams(Fraction(0, 1));
    EXPECT_EQ(first->pitch(), 57) << "removed: back to playback mode";
    EXPECT_FALSE(staff->capo(Fraction(0, 1)).active);
}

// A staff that leaves tablature shows the notes its bends start and end on (tablature hides
// them); a staff that becomes tablature leaves them as they are.
TEST_F(ChordEditsTests, staff_leaving_tablature_shows_its_bend_notes)
{
    struct Case {
        const char* name;
        StaffTypes from, to;
        bool shown;
    };
    const std::vector<Case> cases {
        { "tablature to standard", StaffTypes::TAB_6COMMON, StaffTypes::STANDARD, true },
        { "standard to tablature", StaffTypes::STANDARD, StaffTypes::TAB_6COMMON, false },
    };
    for (const Case& c : cases) {
        build({ quarter, quarter, quarter, quarter });
        Staff* staff = score->staff(0);
        staff->setStaffType(Fraction(0, 1), *StaffType::preset(c.from));
        Note* start = chords[0]->notes()[0];
        Note* end = chords[1]->notes()[0];
        GuitarBend* bend = addBend(start, end);
        start->setVisible(false);
        end->setVisible(false);

        ChangeStaffType cmd(staff, *StaffType::preset(c.to));
        cmd.redo(nullptr);
        EXPECT_EQ(start->visible(), c.shown) << c.name;
        EXPECT_EQ(end->visible(), c.shown) << c.name;
        EXPECT_EQ(staff->staffType(Fraction(0, 1))->group() == StaffGroup::TAB, c.to != StaffTypes::STANDARD) << c.name;

        freeBend(bend, start, end);
    }
}

// Hiding or showing a bent note is the user's decision: bend layout no longer changes that
// note's visibility; a note without a bend keeps following the rules.
TEST_F(ChordEditsTests, a_visibility_change_of_a_bent_note_overrides_the_bend_rules)
{
    build({ quarter, quarter, quarter, quarter });
    Note* start = chords[0]->notes()[0];
    Note* end = chords[1]->notes()[0];
    Note* plain = chords[2]->notes()[0];
    GuitarBend* bend = addBend(start, end);

    score->undoStack()->beginMacro();
    for (Note* n : { start, end, plain }) {
        undoChangeNoteVisibility(n, false);
    }
    score->undoStack()->endMacro(false);
    EXPECT_TRUE(start->overrideBendVisibilityRules());
    EXPECT_TRUE(end->overrideBendVisibilityRules());
    EXPECT_FALSE(plain->overrideBendVisibilityRules());
    EXPECT_FALSE(plain->visible());
    freeBend(bend, start, end);
}

// Taking notes out of a parenthesis group: out of the middle splits it in two, off an end shrinks
// it, all of it removes it; every change is undone in one step.
// Deleting a note takes it out of its parenthesis group: a group left without notes goes with
// both its parentheses (nothing is drawn for it), and undo puts the note back into its group,
// also after a redo.
TEST_F(ChordEditsTests, deleting_a_note_takes_it_out_of_its_parentheses_and_undo_puts_it_back)
{
    struct Case {
        const char* name;
        std::vector<size_t> group;      // note indexes in the group, low to high
        std::vector<size_t> left;       // what the group holds after the top note is deleted
    };
    const Case cases[] = {
        { "the only note of its group", { 1 }, {} },
        { "one of two notes of its group", { 0, 1 }, { 0 } },
    };
    auto parenthesesDrawn = [](Chord* chord) {
        size_t n = 0;
        chord->scanElements([&n](EngravingItem* e) { n += e->type() == ElementType::PARENTHESIS ? 1 : 0; });
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ quarter, quarter, quarter, quarter });
        Chord* chord = chords[0];
        const std::vector<Note*> notes = chord->notes();
        std::vector<Note*> group;
        for (size_t i : c.group) {
            group.push_back(notes[i]);
        }
        action([&] { EditChord::addChordParentheses(chord, group, true, false); });
        ASSERT_EQ(chord->noteParenthesisInfos().size(), 1u);

        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "deleted" : "redone");
            if (pass == 0) {
                action([&] { score->deleteItem(notes[1]); });
            } else {
                score->undoStack()->redo(nullptr);
            }
            ASSERT_EQ(chord->notes().size(), 1u);
            if (c.left.empty()) {
                EXPECT_TRUE(chord->noteParenthesisInfos().empty());
                EXPECT_EQ(parenthesesDrawn(chord), 0u);
            } else {
                ASSERT_EQ(chord->noteParenthesisInfos().size(), 1u);
                EXPECT_EQ(chord->noteParenthesisInfos().front()->notes, std::vector<Note*> { notes[0] });
                EXPECT_EQ(parenthesesDrawn(chord), 2u);
            }

            score->undoStack()->undo(nullptr);
            ASSERT_EQ(chord->noteParenthesisInfos().size(), 1u);
            EXPECT_EQ(chord->noteParenthesisInfos().front()->notes, group);
            EXPECT_EQ(parenthesesDrawn(chord), 2u);
        }
    }
}

TEST_F(ChordEditsTests, removing_parentheses_splits_shrinks_or_clears_the_group_with_undo)
{
    struct Case {
        const char* name;
        std::vector<size_t> removed;                 // note indexes, low to high
        std::vector<std::vector<size_t> > groups;    // what remains
    };
    const Case cases[] = {
        { "the middle note", { 1 }, { { 0 }, { 2 } } },
        { "the upper note", { 2 }, { { 0, 1 } } },
        { "every note", { 0, 1, 2 }, {} },
        { "a note in no group", {}, { { 0, 1, 2 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ quarter, quarter, quarter, quarter });
        Chord* chord = chords[0];
        Note* top = Factory::createNote(chord);
        top->setTrack(0);
        top->setPitch(67, 15, 15);
        chord->add(top);
        std::vector<Note*> notes = chord->notes();
        ASSERT_EQ(notes.size(), 3u);
        action([&] { EditChord::addChordParentheses(chord, { notes[2], notes[0], notes[1] }, true, false); });
        ASSERT_EQ(chord->noteParenthesisInfos().size(), 1u);
        EXPECT_EQ(chord->noteParenthesisInfos().front()->notes, notes) << "kept in chord order";

        std::vector<Note*> removed;
        for (size_t i : c.removed) {
            removed.push_back(notes[i]);
        }
        action([&] { EditChord::removeChordParentheses(chord, removed, true, false); });
        std::vector<std::vector<Note*> > groups;
        for (const NoteParenthesisInfo* info : chord->noteParenthesisInfos()) {
            groups.push_back(info->notes);
        }
        std::sort(groups.begin(), groups.end());
        std::vector<std::vector<Note*> > expected;
        for (const std::vector<size_t>& g : c.groups) {
            std::vector<Note*> group;
            for (size_t i : g) {
                group.push_back(notes[i]);
            }
            expected.push_back(group);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(groups, expected);

        score->undoStack()->undo(nullptr);
        ASSERT_EQ(chord->noteParenthesisInfos().size(), 1u);
        EXPECT_EQ(chord->noteParenthesisInfos().front()->notes, notes);
    }
}
