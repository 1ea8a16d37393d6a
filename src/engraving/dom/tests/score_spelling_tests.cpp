// Respelling notes: the windowed search applied to a score's notes, sharp/flat spelling
// of a selection and stepping through enharmonic spellings, all through the undo stack.

#include <gtest/gtest.h>

#include "engraving/dom/instrument.h"
#include "engraving/dom/key.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/select.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/tie.h"
#include "engraving/editing/undo.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class ScoreSpellingTests : public ScoreOpsFixture
{
protected:
    //! One staff, two measures: eight quarter notes with the given pitches, unspelled.
    std::vector<Note*> buildLine(const std::vector<int>& pitches)
    {
        build({ 1 }, 2);
        std::vector<Note*> notes;
        for (size_t i = 0; i < pitches.size() && i < 8; ++i) {
            Note* n = note(int(i / 4), int(i % 4), 0);
            n->setPitch(pitches[i], TPC_INVALID, TPC_INVALID);
            notes.push_back(n);
        }
        return notes;
    }

    void selectAll(const std::vector<Note*>& notes)
    {
        for (Note* n : notes) {
            score->select(n, SelectType::ADD);
        }
    }

    Tie* tie(Note* a, Note* b)
    {
        Tie* t = Factory::createTie(a);
        t->setEndNote(b);
        a->add(t);
        return t;
    }

    Instrument* instrument() { return score->parts()[0]->instrument(); }
};

const std::vector<int> kCMajor = { 60, 62, 64, 65, 67, 69, 71, 72 };
const std::vector<int> kCMajorTpcs = { 14, 16, 18, 13, 15, 17, 19, 14 };
}

TEST_F(ScoreSpellingTests, respelling_a_c_major_scale_gives_naturals_in_both_spellings)
{
    const std::vector<Note*> notes = buildLine(kCMajor);
    score->startCmd();
    score->spell();
    score->endCmd();
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i]->tpc1(), kCMajorTpcs[i]) << "note " << i;
        EXPECT_EQ(notes[i]->tpc2(), kCMajorTpcs[i]) << "note " << i;
    }
}

TEST_F(ScoreSpellingTests, respelling_reads_the_key_of_the_staff)
{
    // F sharp major: the seventh degree is E sharp, not F.
    const std::vector<Note*> notes = buildLine({ 66, 68, 70, 71, 73, 75, 77 });
    KeySigEvent ev;
    ev.setConcertKey(Key(6));
    score->staff(0)->setKey(Fraction(0, 1), ev);
    score->startCmd();
    score->spell();
    score->endCmd();
    const std::vector<int> expected = { 20, 22, 24, 19, 21, 23, 25 };
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i]->tpc1(), expected[i]) << "note " << i;
    }
}

TEST_F(ScoreSpellingTests, respelling_is_one_undoable_change)
{
    const std::vector<Note*> notes = buildLine(kCMajor);
    score->startCmd();
    score->spell();
    score->endCmd();
    ASSERT_TRUE(score->undoStack()->canUndo());
    score->undoStack()->undo(nullptr);
    for (Note* n : notes) {
        EXPECT_EQ(n->tpc1(), TPC_INVALID);
        EXPECT_EQ(n->tpc2(), TPC_INVALID);
    }
}

TEST_F(ScoreSpellingTests, respelling_with_a_selection_changes_only_the_selected_notes)
{
    const std::vector<Note*> notes = buildLine(kCMajor);
    score->select(notes[2]);
    score->startCmd();
    score->spell();
    score->endCmd();
    for (size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i]->tpc1(), i == 2 ? 18 : TPC_INVALID) << "note " << i;
    }
}

TEST_F(ScoreSpellingTests, written_spelling_of_a_transposing_instrument_follows_its_transposition)
{
    const std::vector<Note*> notes = buildLine(kCMajor);
    instrument()->setTranspose(Interval(-1, -2));   // B flat instrument
    score->startCmd();
    score->spell();
    score->endCmd();
    EXPECT_EQ(notes[0]->tpc1(), 14);   // C sounding
    EXPECT_EQ(notes[0]->tpc2(), 16);   // D written
    EXPECT_EQ(notes[3]->tpc1(), 13);   // F sounding
    EXPECT_EQ(notes[3]->tpc2(), 15);   // G written
}

TEST_F(ScoreSpellingTests, sharps_or_flats_spell_the_selected_chromatic_notes)
{
    struct Case {
        const char* what;
        Prefer prefer;
        Interval transposition;
        std::vector<int> tpc1;
        std::vector<int> tpc2;
    };
    // Pitches C C# D D# F# G# A# B.
    const std::vector<int> pitches = { 60, 61, 62, 63, 66, 68, 70, 71 };
    const std::vector<Case> cases = {
        { "sharps", Prefer::Sharps, Interval(), { 14, 21, 16, 23, 20, 22, 24, 19 }, { 14, 21, 16, 23, 20, 22, 24, 19 } },
        { "flats", Prefer::Flats, Interval(), { 14, 9, 16, 11, 8, 10, 12, 19 }, { 14, 9, 16, 11, 8, 10, 12, 19 } },
        // The written pitch is spelled by the preference and the sounding spelling follows
        // from it: written F (sharps) sounds E flat, written D flat (flats) sounds C flat.
        { "sharps, B flat instrument", Prefer::Sharps, Interval(-1, -2),
          { 14, 21, 16, 11, 20, 22, 12, 19 }, { 16, 23, 18, 13, 22, 24, 14, 21 } },
        { "flats, B flat instrument", Prefer::Flats, Interval(-1, -2),
          { 14, 9, 16, 11, 8, 10, 12, 7 }, { 16, 11, 18, 13, 10, 12, 14, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Note*> notes = buildLine(pitches);
        instrument()->setTranspose(c.transposition);
        selectAll(notes);
        score->startCmd();
        score->spellWithSharpsOrFlats(c.prefer);
        score->endCmd();
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i]->tpc1(), c.tpc1[i]) << "note " << i;
            EXPECT_EQ(notes[i]->tpc2(), c.tpc2[i]) << "note " << i;
        }
    }
}

TEST_F(ScoreSpellingTests, tied_notes_take_the_spelling_of_the_selected_note)
{
    const std::vector<Note*> notes = buildLine({ 61, 61, 61, 61 });
    tie(notes[0], notes[1]);
    tie(notes[1], notes[2]);
    score->select(notes[0]);
    score->startCmd();
    score->spellWithSharpsOrFlats(Prefer::Flats);
    score->endCmd();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[size_t(i)]->tpc1(), 9) << "note " << i;
        EXPECT_EQ(notes[size_t(i)]->tpc2(), 9) << "note " << i;
    }
    EXPECT_EQ(notes[3]->tpc1(), TPC_INVALID);   // not tied

    // The whole chain also follows a window's choice.
    score->startCmd();
    score->changeAllTpcs(notes[1], 21);
    score->endCmd();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[size_t(i)]->tpc1(), 21) << "note " << i;
    }
}

TEST_F(ScoreSpellingTests, enharmonic_stepping_cycles_back_to_the_first_spelling)
{
    struct Case {
        int pitch;
        int tpc;
        std::vector<int> cycle;   // after each step
    };
    const std::vector<Case> cases = {
        { 60, 14, { 2, 26, 14 } },   // C, D double flat, B sharp
        { 66, 20, { 8, 20 } },       // F sharp <-> G flat
        { 64, 18, { 6, 30, 18 } },   // E, F flat, D double sharp
        { 62, 28, { 16, 4, 28 } },   // C double sharp, D, E double flat
        { 60, 0, { 0 } },            // C double flat has no partner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tpc);
        buildLine({ c.pitch });
        Note* n = note(0, 0, 0);
        n->setPitch(c.pitch, c.tpc, c.tpc);
        score->select(n);
        for (int expected : c.cycle) {
            score->startCmd();
            score->changeEnharmonicSpelling(true);
            score->endCmd();
            EXPECT_EQ(n->tpc1(), expected);
            EXPECT_EQ(n->tpc2(), expected);
        }
    }
}

TEST_F(ScoreSpellingTests, enharmonic_stepping_leaves_drum_notes_alone)
{
    buildLine({ 38 });
    instrument()->setUseDrumset(true);
    Note* n = note(0, 0, 0);
    n->setPitch(38, 16, 16);
    score->select(n);
    score->startCmd();
    score->changeEnharmonicSpelling(true);
    score->endCmd();
    EXPECT_EQ(n->tpc1(), 16);
}

TEST_F(ScoreSpellingTests, enharmonic_stepping_of_a_transposing_note_keeps_the_other_spelling_unless_asked)
{
    // Written pitch shown: only the written spelling steps, unless both are asked for.
    for (const bool both : { false, true }) {
        SCOPED_TRACE(both);
        buildLine({ 61 });
        instrument()->setTranspose(Interval(-1, -2));
        Note* n = note(0, 0, 0);
        n->setPitch(61, 21, 23);   // C sharp sounding, D sharp written
        score->select(n);
        score->startCmd();
        score->changeEnharmonicSpelling(both);
        score->endCmd();
        EXPECT_EQ(n->tpc2(), 11);                // E flat written
        EXPECT_EQ(n->tpc1(), both ? 9 : 21);     // D flat sounding only when asked
    }
}

TEST_F(ScoreSpellingTests, enharmonic_stepping_on_tablature_moves_to_the_neighbouring_string_when_it_can)
{
    struct Case {
        const char* what;
        int string;
        bool up;
        int expectedString;
        int expectedFret;
    };
    // G3 on a three-string instrument tuned D3 A2 E2 (string 0 is the highest).
    const Case cases[] = {
        { "down to the A string", 0, true, 1, 10 },
        { "up to the D string", 1, false, 0, 5 },
        { "no string below the E string", 2, true, 2, 15 },
        { "no string above the D string", 0, false, 0, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildLine({ 55 });
        instrument()->setStringData(StringData(19, { instrString(40), instrString(45), instrString(50) }));
        score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::TAB);
        Note* n = note(0, 0, 0);
        n->setPitch(55, 15, 15);
        n->setLine(c.string);
        n->setString(c.string);
        n->setFret(5 + 5 * c.string);
        score->select(n);
        score->startCmd();
        score->changeEnharmonicSpelling(c.up);
        score->endCmd();
        EXPECT_EQ(n->string(), c.expectedString);
        EXPECT_EQ(n->fret(), c.expectedFret);
        EXPECT_EQ(n->tpc1(), 15);   // the spelling stays
    }
}
