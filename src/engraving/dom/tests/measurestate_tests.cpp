// What a measure answers about its contents (empty staves, stemless staves), copying a measure
// into another score, and reconnecting two-chord tremolos after a read.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/elementmap.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// A piano (staves 0 and 1) and a flute (staff 2); measures are added empty by each test.
class MeasureStateTests : public scoreopstest::ScoreOpsFixture
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    Rest* wholeRest(Measure* m, track_idx_t track)
    {
        Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), track, Fraction(1, 1));
        r->setDurationType(TDuration(DurationType::V_MEASURE));
        return r;
    }

    template<typename T>
    T* annotate(Segment* s, T* item, track_idx_t track)
    {
        item->setTrack(track);
        item->setParent(s);
        s->add(item);
        return item;
    }
};
}

// ---------------------------------------------------------------------------------------------
// Emptiness

TEST_F(MeasureStateTests, a_staff_is_empty_with_rests_fermatas_and_hidden_texts_only)
{
    struct Case {
        const char* name;
        std::function<void(Measure*)> fill;
        staff_idx_t staff;
        bool empty;
    };
    auto beat = [](Measure* m, int b) { return m->findSegmentR(SegmentType::ChordRest, Fraction(b, 4)); };
    const Case cases[] = {
        { "a whole-measure rest", [this](Measure* m) { wholeRest(m, 4); }, 1, true },
        { "a rest and a fermata", [&](Measure* m) {
              wholeRest(m, 4);
              annotate(beat(m, 0), Factory::createFermata(beat(m, 0)), 4);
          }, 1, true },
        { "a rest and a visible staff text", [&](Measure* m) {
              wholeRest(m, 4);
              annotate(beat(m, 0), Factory::createStaffText(beat(m, 0)), 4);
          }, 1, false },
        { "a rest and an invisible staff text", [&](Measure* m) {
              wholeRest(m, 4);
              annotate(beat(m, 0), Factory::createStaffText(beat(m, 0)), 4)->setVisible(false);
          }, 1, true },
        { "a staff text of another staff", [&](Measure* m) {
              annotate(beat(m, 0), Factory::createStaffText(beat(m, 0)), 0);
          }, 1, true },
        { "a chord in voice 2", [&](Measure* m) { addChord(beat(m, 1), 5, Fraction(1, 4)); },
          1, false },
        { "a chord of the upper piano staff drawn on the lower one", [&](Measure* m) {
              addChord(beat(m, 0), 0, Fraction(1, 4))->setStaffMove(1);
          }, 1, false },
        { "a chord of the lower piano staff drawn on the upper one", [&](Measure* m) {
              addChord(beat(m, 0), 4, Fraction(1, 4))->setStaffMove(-1);
          }, 0, false },
        { "a chord of the upper staff left on its staff", [&](Measure* m) {
              addChord(beat(m, 0), 0, Fraction(1, 4));
          }, 1, true },
        { "a measure repeat group", [](Measure* m) { m->setMeasureRepeatCount(1, 1); }, 1, false },
        { "a multi-measure rest holding a chord", [&](Measure* m) {
              addChord(beat(m, 0), 4, Fraction(1, 4));
              m->setMMRestCount(2);
          }, 1, true },
        { "every staff: a fermata", [&](Measure* m) {
              annotate(beat(m, 0), Factory::createFermata(beat(m, 0)), 8);
          }, orva::nidx, false },
        { "every staff: rests only", [this](Measure* m) {
              wholeRest(m, 0);
              wholeRest(m, 8);
          }, orva::nidx, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 2, 1 }, 0);
        Measure* m = appendMeasure(false);
        c.fill(m);
        EXPECT_EQ(m->isEmpty(c.staff), c.empty);
    }
}

TEST_F(MeasureStateTests, a_measure_is_empty_when_one_column_of_rests_fills_its_shown_staves)
{
    struct Case {
        const char* name;
        std::function<void(Measure*)> fill;
        bool empty;
    };
    const Case cases[] = {
        { "nothing at all", [](Measure*) {}, true },
        { "a full-measure rest on every staff", [this](Measure* m) {
              for (track_idx_t track : { 0, 4, 8 }) {
                  wholeRest(m, track);
              }
          }, true },
        { "rests in two columns", [this](Measure* m) {
              addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(1, 2));
              addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(2, 4)), 0, Fraction(1, 2));
          }, false },
        { "a chord", [this](Measure* m) {
              addChord(m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 8, Fraction(1, 4));
          }, false },
        { "a chord on a hidden staff", [this](Measure* m) {
              score->staff(2)->setHidden(true);
              addChord(m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 8, Fraction(1, 4));
          }, true },
        { "an irregular measure", [](Measure* m) { m->setIrregular(true); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 2, 1 }, 0);
        Measure* m = appendMeasure(false);
        c.fill(m);
        EXPECT_EQ(m->empty(), c.empty);
    }
}

// ---------------------------------------------------------------------------------------------
// Stemless staves

// A staff is stemless in a measure through the measure's own switch or through the staff type in
// force at the measure; a stemless staff type takes the stems off its chords.
TEST_F(MeasureStateTests, a_stemless_staff_type_takes_the_stems_off_its_measures)
{
    build({ 1, 1 }, 2);
    Staff* upper = score->staff(0);
    StaffType slashes = *upper->staffType(Fraction(0, 1));
    slashes.setStemless(true);
    upper->setStaffType(measure(1)->tick(), slashes);
    measure(0)->setStaffStemless(1, true);

    struct Case {
        int measure;
        staff_idx_t staff;
        bool stemless;
    };
    const Case cases[] = {
        { 0, 0, false },    // before the staff type changes
        { 1, 0, true },     // the stemless staff type
        { 0, 1, true },     // the measure's switch
        { 1, 1, false },
        { 1, 7, false },    // past the staves
        { 1, orva::nidx, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "measure " << c.measure << " staff " << c.staff);
        EXPECT_EQ(measure(c.measure)->stemless(c.staff), c.stemless);
    }

    for (int m : { 0, 1 }) {
        Chord* chord = static_cast<Chord*>(cr(m, 0, 0));
        chord->setDurationType(TDuration(DurationType::V_QUARTER));
        EXPECT_EQ(chord->shouldHaveStem(), m == 0) << "measure " << m;
    }
}

// ---------------------------------------------------------------------------------------------
// Copies into another score

namespace {
// Two measures of quarter chords on one staff: the last chord of the first is tied over the bar
// line, and the last two chords of the second form a tuplet.
class CloneMeasureTests : public MeasureStateTests
{
protected:
    void SetUp() override
    {
        build({ 1 }, 2);
        Note* from = note(0, 3, 0);
        Note* to = note(1, 0, 0);
        Tie* tie = Factory::createTie(from);
        tie->setTrack(0);
        from->add(tie);
        tie->setEndNote(to);
        to->setTieBack(tie);

        Measure* m1 = measure(1);
        triplet = Factory::createTuplet(m1);
        triplet->setParent(m1);
        triplet->setTrack(0);
        triplet->setTick(m1->tick() + Fraction(2, 4));
        triplet->setRatio(Fraction(3, 2));
        triplet->setBaseLen(TDuration(DurationType::V_QUARTER));
        triplet->setTicks(Fraction(1, 2));
        for (int b : { 2, 3 }) {
            ChordRest* c = cr(1, b, 0);
            triplet->add(c);
            c->setTuplet(triplet);
        }

        target = std::make_unique<MasterScore>();
        Part* part = new Part(target.get());
        target->appendPart(part);
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        target->appendStaff(staff);
    }

    Measure* cloneInto(Measure* m, const Fraction& tick, TieMap& ties)
    {
        Measure* copy = m->cloneMeasure(target.get(), tick, &ties);
        target->measures()->append(copy);
        return copy;
    }

    static Note* firstNote(Measure* m, int beat)
    {
        return static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4))->element(0))->notes().front();
    }

    Tuplet* triplet = nullptr;
    std::unique_ptr<MasterScore> target;
};
}

// Measures copied in one run share the tie map, so a tie over the bar line closes in the copy;
// a copy that starts after the tie finds no start for it.
TEST_F(CloneMeasureTests, a_tie_over_the_bar_line_closes_when_both_measures_are_copied_in_one_run)
{
    TieMap ties;
    Measure* c0 = cloneInto(measure(0), Fraction(2, 1), ties);
    Measure* c1 = cloneInto(measure(1), Fraction(3, 1), ties);
    EXPECT_EQ(c0->tick(), Fraction(2, 1));
    EXPECT_EQ(c1->ticks(), Fraction(1, 1));

    Tie* copied = firstNote(c0, 3)->tieFor();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, note(0, 3, 0)->tieFor());
    EXPECT_EQ(copied->score(), target.get());
    EXPECT_EQ(copied->startNote(), firstNote(c0, 3));
    EXPECT_EQ(copied->endNote(), firstNote(c1, 0));
    EXPECT_EQ(firstNote(c1, 0)->tieBack(), copied);

    tes::engraving::testing::DebugLogRecorder log;
    TieMap fresh;
    Measure* alone = cloneInto(measure(1), Fraction(4, 1), fresh);
    EXPECT_EQ(firstNote(alone, 0)->tieBack(), nullptr);
    EXPECT_EQ(log.count("cloneMeasure: cannot find tie, track 0"), 1u);
}

// The chords of one tuplet join one new tuplet of the copy, placed in the new measure.
TEST_F(CloneMeasureTests, the_members_of_a_tuplet_share_one_copied_tuplet)
{
    TieMap ties;
    cloneInto(measure(0), Fraction(0, 1), ties);
    Measure* copy = cloneInto(measure(1), Fraction(1, 1), ties);
    ChordRest* a = static_cast<ChordRest*>(copy->findSegmentR(SegmentType::ChordRest, Fraction(2, 4))->element(0));
    ChordRest* b = static_cast<ChordRest*>(copy->findSegmentR(SegmentType::ChordRest, Fraction(3, 4))->element(0));
    ASSERT_NE(a->tuplet(), nullptr);
    EXPECT_NE(a->tuplet(), triplet);
    EXPECT_EQ(a->tuplet(), b->tuplet());
    EXPECT_EQ(a->tuplet()->elements(), (std::vector<DurationElement*> { a, b }));
    EXPECT_EQ(a->tuplet()->ratio(), Fraction(3, 2));
    EXPECT_EQ(a->tuplet()->tick(), Fraction(3, 2));
    EXPECT_EQ(triplet->elements().size(), 2u) << "the source keeps its members";
}

// ---------------------------------------------------------------------------------------------
// Two-chord tremolos

namespace {
class ConnectTremoloTests : public MeasureStateTests
{
protected:
    //! A measure of chords on the beats given (a rest on the others), a tremolo on the first chord.
    void make(const std::vector<bool>& chordOnBeat)
    {
        build({ 1 }, 0);
        Measure* m = appendMeasure(false);
        for (int b = 0; b < 4; ++b) {
            Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(b, 4));
            if (chordOnBeat[size_t(b)]) {
                Chord* c = addChord(s, 0, Fraction(1, 4));
                c->setDurationType(TDuration(DurationType::V_QUARTER));
                chords.push_back(c);
            } else {
                addRest(s, 0, Fraction(1, 4));
            }
        }
        tremolo = Factory::createTremoloTwoChord(chords.front());
        tremolo->setTrack(0);
        tremolo->setParent(chords.front());
        tremolo->setDurationType(TDuration(DurationType::V_EIGHTH));
        chords.front()->setTremoloTwoChord(tremolo, false);
    }

    void TearDown() override
    {
        for (Chord* c : chords) {
            c->setTremoloTwoChord(nullptr, false);
        }
        delete tremolo;
    }

    std::vector<Chord*> chords;
    TremoloTwoChord* tremolo = nullptr;
};
}

// A rest on the way is passed over with a debug line; the next chord of the track takes the
// tremolo, and both chords are written in the tremolo's value.
TEST_F(ConnectTremoloTests, a_tremolo_passes_a_rest_to_reach_the_next_chord)
{
    make({ true, false, true, true });
    tes::engraving::testing::DebugLogRecorder log;
    measure(0)->connectTremolo();
    EXPECT_EQ(tremolo->chord1(), chords[0]);
    EXPECT_EQ(tremolo->chord2(), chords[1]);
    EXPECT_EQ(chords[1]->tremoloTwoChord(), tremolo);
    EXPECT_EQ(chords[2]->tremoloTwoChord(), nullptr);
    EXPECT_EQ(chords[0]->durationType().type(), DurationType::V_EIGHTH);
    EXPECT_EQ(log.count("cannot connect tremolo"), 1u);
}

TEST_F(ConnectTremoloTests, a_tremolo_without_a_second_chord_in_the_measure_is_taken_off)
{
    make({ false, false, false, true });
    measure(0)->connectTremolo();
    EXPECT_EQ(chords[0]->tremoloTwoChord(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Accidentals in force

namespace {
// One staff; notes are entered but never laid out, so their staff lines are not known yet.
class MeasureAccidentalTests : public scoreopstest::ScoreOpsFixture
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    void SetUp() override
    {
        build({ 1 }, 0);
        m = appendMeasure(false);
    }

    Note* put(int beat, int pitch, int tpc)
    {
        Chord* c = addChord(crSegment(0, beat), 0, Fraction(1, 4));
        Note* n = c->notes().front();
        n->setPitch(pitch, tpc, tpc);
        return n;
    }

    Measure* m = nullptr;
};
}

TEST_F(MeasureAccidentalTests, an_earlier_note_sets_the_alteration_of_its_own_step_only)
{
    Note* fSharp = put(0, 66, 20);
    Note* g = put(1, 67, 15);
    Note* f = put(2, 65, 13);
    Note* fNatural = put(3, 65, 13);

    EXPECT_EQ(m->findAccidental(fSharp), AccidentalVal::NATURAL);
    EXPECT_EQ(m->findAccidental(g), AccidentalVal::NATURAL);
    EXPECT_EQ(m->findAccidental(f), AccidentalVal::SHARP);
    EXPECT_EQ(m->findAccidental(fNatural), AccidentalVal::NATURAL);

    // The same asked by staff line at the last beat: F (line 7 in treble clef) after the
    // natural on beat 3, G (line 6) as in the key.
    struct Case {
        int beat;
        int line;
        AccidentalVal val;
    };
    for (const Case& c : { Case { 1, 7, AccidentalVal::SHARP }, Case { 1, 6, AccidentalVal::NATURAL },
                           Case { 3, 7, AccidentalVal::NATURAL } }) {
        bool error = false;
        EXPECT_EQ(m->findAccidental(crSegment(0, c.beat), 0, c.line, error), c.val) << c.beat << " " << c.line;
        EXPECT_FALSE(error);
    }
}
