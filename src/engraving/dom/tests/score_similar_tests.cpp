/*
 * Covers three behaviours on small fixture-built scores: the text a rehearsal mark should take
 * next, the select-similar matching of items against an element pattern, and the filtering of
 * notes against a note pattern. Each group has its own fixture subclass whose SetUp builds the
 * score before every test, with helpers that add marks or grace chords to it. Most tests run a
 * table of cases through Score::collectMatch or Score::collectNoteMatch, which append each
 * accepted item to the pattern's el vector. For that reason every case works on a copy of its
 * pattern, so one case's matches never carry into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/slur.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// Rehearsal mark texts
// ---------------------------------------------------------------------------

class RehearsalMarkTextsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 0);
        // Appends 24 measures and gives them the numbers 0 to 23, so marks can be placed at
        // measure indexes up to 19.
        for (int i = 0; i < 24; ++i) {
            Measure* m = appendMeasure(false);
            m->setNo(i);
        }
    }

    //! A mark at the start of the measure (zero-based index).
    RehearsalMark* mark(int measureIdx, const char16_t* text)
    {
        // The mark goes on the chord-rest segment at the start of the measure and is added to it
        // before returning. Marks placed earlier in a test are then present when the text
        // functions look at the score's other marks.
        Segment* s = crSegment(measureIdx, 0);
        RehearsalMark* rm = Factory::createRehearsalMark(s);
        rm->setTrack(0);
        rm->setXmlText(text);
        s->add(rm);
        return rm;
    }
};

// Every case places a new mark at measure index 1 and asks for its successor with no following
// mark (nullptr). A text that fits none of the sequences gets a prime appended.
TEST_F(RehearsalMarkTextsTests, letters_double_letters_and_numbers_follow_their_sequences)
{
    struct Case {
        const char16_t* current;
        const char16_t* expected;
    };
    // Single letters advance and roll over into a doubled letter of the same case (Z to AA, z to
    // aa). Doubled letters advance together (AA to BB), and numbers count up (9 to 10).
    const Case cases[] = {
        { u"A", u"B" },
        { u"Z", u"AA" },
        { u"z", u"aa" },
        { u"AA", u"BB" },
        { u"aa", u"bb" },
        { u"ZZ", u"ZZ'" },   // the end of the doubled letters: fallback
        { u"Ab", u"Ab'" },   // two different letters: fallback
        { u"9", u"10" },
        { u"x9y", u"x9y'" }, // neither letters nor a number
    };
    for (const Case& c : cases) {
        RehearsalMark* rm = mark(1, c.current);
        // The current text is streamed into the failure message so a failing row can be
        // identified.
        EXPECT_EQ(score->nextRehearsalMarkText(rm, nullptr), orva::String(c.expected)) << orva::String(c.current).toStdString();
    }
}

// The marks at indexes 11 and 19 read 12 and 20, one more than their index. The empty mark at
// index 14 is therefore expected to continue this measure-number scheme with 15, both when its
// text is created and as the successor of 12.
TEST_F(RehearsalMarkTextsTests, measure_numbered_marks_go_on_with_measure_numbers)
{
    RehearsalMark* twelve = mark(11, u"12");
    RehearsalMark* fresh = mark(14, u"");
    mark(19, u"20");
    EXPECT_EQ(score->createRehearsalMarkText(fresh), orva::String(u"15"));
    EXPECT_EQ(score->nextRehearsalMarkText(twelve, fresh), orva::String(u"15"));
}

// When the natural successor is already taken by a later mark, the created text falls between the
// two. Between A and B this gives A1, and between 9 and 10 it gives 9A.
TEST_F(RehearsalMarkTextsTests, a_taken_next_text_gives_a_text_in_between)
{
    mark(0, u"A");
    RehearsalMark* freshLetter = mark(2, u"");
    mark(4, u"B");
    EXPECT_EQ(score->createRehearsalMarkText(freshLetter), orva::String(u"A1"));

    mark(6, u"9");
    RehearsalMark* freshNumber = mark(8, u"");
    mark(10, u"10");
    EXPECT_EQ(score->createRehearsalMarkText(freshNumber), orva::String(u"9A"));
}

// With no mark before it, the empty mark gets A, even though a later mark already reads C.
TEST_F(RehearsalMarkTextsTests, the_first_mark_of_a_score_is_a)
{
    RehearsalMark* first = mark(3, u"");
    mark(5, u"C");
    EXPECT_EQ(score->createRehearsalMarkText(first), orva::String(u"A"));
}

// ---------------------------------------------------------------------------
// Select similar
// ---------------------------------------------------------------------------

class SelectSimilarTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1, 1 }, 2); }

    // Builds an acciaccatura with one note on the parent chord's track and only sets its parent to
    // that chord. The graces vector keeps ownership.
    Chord* addGrace(Chord* parentChord)
    {
        Chord* grace = Factory::createChord(crSegment(0, 0));
        grace->setTrack(parentChord->track());
        grace->setNoteType(NoteType::ACCIACCATURA);
        grace->setParent(parentChord);
        Note* n = Factory::createNote(grace);
        n->setTrack(parentChord->track());
        grace->add(n);
        graces.emplace_back(grace);
        return grace;
    }

    // Owns the grace chords made by addGrace, so they are freed along with the fixture.
    std::vector<std::unique_ptr<Chord> > graces;
};

// Both patterns are offered both notes. The -1 pattern must accept only the grace note, and the
// ordinary note's pattern must never accept the grace note.
TEST_F(SelectSimilarTests, grace_notes_and_ordinary_notes_never_match_each_other)
{
    Chord* grace = addGrace(static_cast<Chord*>(cr(0, 1, 0)));
    ElementPattern gracePattern;
    gracePattern.type = static_cast<int>(ElementType::NOTE);
    gracePattern.subtype = -1;
    ElementPattern plainPattern = gracePattern;
    // std::max keeps this subtype at 0 or above, so it can never equal the -1 used by
    // gracePattern.
    plainPattern.subtype = std::max(0, note(0, 0, 0)->subtype());

    Score::collectMatch(&gracePattern, grace->notes().front());
    Score::collectMatch(&gracePattern, note(0, 0, 0));
    Score::collectMatch(&plainPattern, grace->notes().front());
    Score::collectMatch(&plainPattern, note(0, 0, 0));

    EXPECT_EQ(gracePattern.el, (std::vector<EngravingItem*> { grace->notes().front() }));
    EXPECT_TRUE(std::find(plainPattern.el.begin(), plainPattern.el.end(), grace->notes().front()) == plainPattern.el.end());
}

TEST_F(SelectSimilarTests, each_criterion_left_at_any_lets_items_through)
{
    // Two rests on track 1 of measure index 1: a quarter and an eighth.
    Rest* quarter = addRest(crSegment(1, 0), 1, Fraction(1, 4));
    Rest* eighth = addRest(crSegment(1, 1), 1, Fraction(1, 8));

    struct Case {
        const char* name;
        ElementPattern pattern;
        std::vector<EngravingItem*> expected;
    };
    ElementPattern rests;
    rests.type = static_cast<int>(ElementType::REST);
    ElementPattern quarterRests = rests;
    // The 2/8 is left unreduced, so it can match the 1/4 rest only if durations are compared by
    // value.
    quarterRests.durationTicks = Fraction(2, 8);
    ElementPattern secondVoice = rests;
    // Both rests are on track 1 and are expected to pass the voice-1 criterion.
    secondVoice.voice = 1;
    ElementPattern otherStaff = rests;
    // A staff range from 1 up to 2 is expected to exclude both rests.
    otherStaff.staffStart = 1;
    otherStaff.staffEnd = 2;
    ElementPattern inMeasure0 = rests;
    // Both rests sit in measure index 1, so restricting to measure 0 rejects them.
    inMeasure0.measure = measure(0);
    ElementPattern inOtherSystem = rests;
    // A System address that no laid-out item has. Every placed rest fails this criterion, while
    // the loose rest, built with a null segment, is expected to pass.
    inOtherSystem.system = reinterpret_cast<const System*>(0x1);
    std::unique_ptr<Rest> loose(new Rest(static_cast<Segment*>(nullptr)));
    loose->setTrack(1);
    loose->setTicks(Fraction(1, 4));

    const Case cases[] = {
        { "any rest", rests, { quarter, eighth } },
        { "quarter rests by cross-products", quarterRests, { quarter } },
        { "voice 1", secondVoice, { quarter, eighth } },
        { "staff 1 only", otherStaff, {} },
        { "measure 0", inMeasure0, {} },
        { "only an item without a system passes another system", inOtherSystem, { loose.get() } },
    };
    for (const Case& c : cases) {
        ElementPattern p = c.pattern;
        Score::collectMatch(&p, quarter);
        Score::collectMatch(&p, eighth);
        // The loose rest is offered only in the system case, because every other expectation
        // leaves it out.
        if (p.system) {
            Score::collectMatch(&p, loose.get());
        }
        EXPECT_EQ(p.el, c.expected) << c.name;
    }
}

TEST_F(SelectSimilarTests, similar_to_a_dynamic_selects_every_dynamic_of_the_score_or_of_its_staff)
{
    std::vector<Dynamic*> dyns;
    // One dynamic goes on track 0 and one on track 4. The same-staff call on the second dynamic
    // must select it alone, while the score-wide call on the first must select both.
    for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
        Dynamic* d = Factory::createDynamic(crSegment(1, 2));
        d->setTrack(track);
        crSegment(1, 2)->add(d);
        dyns.push_back(d);
    }
    score->selectSimilar(dyns[0], false);
    EXPECT_EQ(score->selection().elements().size(), 2u);

    score->selectSimilar(dyns[1], true);
    EXPECT_EQ(score->selection().elements(), (std::vector<EngravingItem*> { dyns[1] }));
}

TEST_F(SelectSimilarTests, similar_in_a_range_keeps_to_its_staves_and_finds_selected_lines)
{
    // Measure 0, top staff only.
    score->selection().setRange(crSegment(0, 0), crSegment(1, 0), 0, 1);
    // Refreshes the selection's element list from the new range before similar items are looked
    // for inside it.
    score->selection().updateSelectedElements();
    score->selectSimilarInRange(note(0, 0, 0));
    const std::vector<EngravingItem*>& notes = score->selection().elements();
    // Only notes from measure 0 of the top staff may be selected. Each one is checked to be a note
    // on staff 0 with a tick before 1/1.
    ASSERT_EQ(notes.size(), 4u);
    for (const EngravingItem* e : notes) {
        EXPECT_TRUE(e->isNote());
        EXPECT_EQ(e->staffIdx(), 0u);
        EXPECT_EQ(e->tick() < Fraction(1, 1), true);
    }

    // A selected line is visited through its segments.
    std::unique_ptr<Slur> slur(Factory::createSlur(score->rootItem()->dummy()));
    slur->setTrack(0);
    slur->setTick(Fraction(0, 1));
    slur->setTicks(Fraction(1, 2));
    SlurSegment* seg = new SlurSegment(score->rootItem()->dummy()->system());
    seg->setSpanner(slur.get());
    seg->setTrack(0);
    slur->spannerSegments().push_back(seg);
    score->selection().setRange(crSegment(0, 0), crSegment(1, 0), 0, 1);
    score->selection().updateSelectedElements();
    // The slur segment is added to the range selection, and selecting similar to it must yield
    // that segment alone.
    score->selection().add(seg);
    score->selectSimilarInRange(seg);
    EXPECT_EQ(score->selection().elements(), (std::vector<EngravingItem*> { seg }));
    // seg was allocated here, so it is taken out of the slur's segment list and out of the
    // selection before it is deleted.
    slur->spannerSegments().clear();
    score->selection().deselectAll();
    delete seg;
}

// ---------------------------------------------------------------------------
// Note filter
// ---------------------------------------------------------------------------

// F double flat on the line of fifths: a spelling like any other.
constexpr int kDoubleFlatF = -1;

class NoteMatchTests : public scoreopstest::ScoreOpsFixture
{
protected:
    //! One measure of four quarter chords; the second chord is a dotted quarter.
    void SetUp() override
    {
        build({ 1 }, 1);
        score->setUpTempoMap();
        // Every chord becomes a quarter and its note is spelled C in both tpc1 and tpc2. Then
        // chord 1 is dotted and note 0 is respelled F double flat, so each non-any criterion picks
        // out its own notes.
        for (int beat = 0; beat < 4; ++beat) {
            Chord* c = static_cast<Chord*>(cr(0, beat, 0));
            c->setDurationType(TDuration(DurationType::V_QUARTER));
            Note* n = c->notes().front();
            n->setTpc1(Tpc::TPC_C);
            n->setTpc2(Tpc::TPC_C);
            notes.push_back(n);
        }
        static_cast<Chord*>(cr(0, 1, 0))->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 }));
        // The spelling -1 lets the tpc case check that a real spelling with this value is not
        // treated as an unset criterion.
        notes[0]->setTpc1(kDoubleFlatF);
        notes[0]->setTpc2(kDoubleFlatF);
    }

    std::vector<Note*> notes;
};

TEST_F(NoteMatchTests, each_criterion_matches_its_own_value_and_any_lets_every_note_through)
{
    struct Case {
        const char* name;
        NotePattern pattern;
        std::vector<size_t> expected; // indexes into notes
    };
    NotePattern any;
    NotePattern doubleFlat = any;
    doubleFlat.tpc = kDoubleFlatF;
    NotePattern plainQuarter = any;
    // A plain quarter must not match the dotted chord 1, so only notes 0, 2 and 3 are expected.
    plainQuarter.durationType = TDuration(DurationType::V_QUARTER);
    NotePattern dottedQuarter = any;
    dottedQuarter.durationType = TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 });
    NotePattern secondBeat = any;
    // Beats are counted from 1, so Fraction(2, 1) is expected to pick note 1 and Fraction(4, 1)
    // note 3.
    secondBeat.beat = Fraction(2, 1);
    NotePattern fourthBeat = any;
    fourthBeat.beat = Fraction(4, 1);

    const Case cases[] = {
        { "any", any, { 0, 1, 2, 3 } },
        { "F double flat is a spelling, not any", doubleFlat, { 0 } },
        { "a quarter is no dotted quarter", plainQuarter, { 0, 2, 3 } },
        { "a dotted quarter", dottedQuarter, { 1 } },
        { "the second beat", secondBeat, { 1 } },
        { "the fourth beat", fourthBeat, { 3 } },
    };
    for (const Case& c : cases) {
        NotePattern p = c.pattern;
        for (Note* n : notes) {
            Score::collectNoteMatch(&p, n);
        }
        // Maps the expected indexes to note pointers so they can be compared in order with the
        // collected el.
        std::vector<Note*> expected;
        for (size_t i : c.expected) {
            expected.push_back(notes[i]);
        }
        EXPECT_EQ(p.el, expected) << c.name;
    }
}
