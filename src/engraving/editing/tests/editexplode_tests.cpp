// Spreading chords and voices over staves and merging them back, accidental brackets and the
// visibility commands.

#include <gtest/gtest.h>

#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/timesig.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class EditExplodeTests : public PianoPartsFixture
{
protected:
    //! Staves of one part each; one measure: staff 0 holds quarter chords of the pitches,
    //! every other staff quarter rests.
    void buildChords(int staves, const std::vector<int>& pitches)
    {
        build(std::vector<int>(size_t(staves), 1), 0);
        Measure* m = appendMeasure(false);
        for (int beat = 0; beat < 4; ++beat) {
            Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            Chord* c = addChord(s, 0, Fraction(1, 4), int(pitches.size()));
            c->setDurationType(TDuration(DurationType::V_QUARTER));
            for (size_t i = 0; i < pitches.size(); ++i) {
                c->notes()[i]->setPitch(pitches[i]);
                c->notes()[i]->setTpcFromPitch();
            }
            c->sortNotes();
            for (int st = 1; st < staves; ++st) {
                addRest(s, track_idx_t(st) * kVoices, Fraction(1, 4))->setDurationType(TDuration(DurationType::V_QUARTER));
            }
        }
        score->setUpTempoMap();
    }

    void selectStaves(staff_idx_t first, staff_idx_t last)
    {
        score->selection().deselectAll();
        score->select(measure(0), SelectType::RANGE, first);
        score->select(measure(0), SelectType::RANGE, last);
    }

    //! The pitches of the chord on the track at the beat, "-" without a chord.
    std::string pitchesAt(int beat, track_idx_t track) const
    {
        ChordRest* c = cr(0, beat, track);
        if (!c || !c->isChord()) {
            return c ? "R" : "-";
        }
        std::string s;
        for (const Note* n : static_cast<Chord*>(c)->notes()) {
            s += (s.empty() ? "" : ",") + std::to_string(n->pitch());
        }
        return s;
    }

    std::string staffPitches(staff_idx_t staves) const
    {
        std::string s;
        for (staff_idx_t st = 0; st < staves; ++st) {
            s += pitchesAt(0, st * kVoices) + "|";
        }
        return s;
    }
};
}

// The top staff keeps the highest note, the next the next lower one; more staves than notes
// repeat the lowest share; a single selected staff grows to as many staves as the chords have
// notes.
TEST_F(EditExplodeTests, explode_spreads_chord_notes_from_the_top)
{
    struct Case {
        std::vector<int> pitches;
        int staves;
        staff_idx_t selectedLast;
        std::string expected;
    };
    const Case cases[] = {
        { { 60, 64, 67 }, 4, 0, "67|64|60|R|" },
        { { 60, 64, 67 }, 5, 4, "67|64|60|60|60|" },
        { { 60, 64 }, 4, 3, "64|64|60|60|" },
    };
    for (const Case& c : cases) {
        buildChords(c.staves, c.pitches);
        selectStaves(0, c.selectedLast);
        score->startCmd();
        EXPECT_TRUE(score->cmdExplode());
        score->endCmd();
        EXPECT_EQ(staffPitches(staff_idx_t(c.staves)), c.expected) << c.expected;
        score->undoRedo(true, nullptr);
        EXPECT_EQ(pitchesAt(0, 0), pitchesAt(1, 0)) << c.expected;
        EXPECT_EQ(pitchesAt(0, kVoices), "R") << c.expected;
    }
}

// A staff with a second voice sends that voice to the staff below and keeps the first.
TEST_F(EditExplodeTests, explode_moves_a_second_voice_to_the_staff_below)
{
    buildChords(2, { 60 });
    for (int beat = 0; beat < 4; ++beat) {
        addPitchedChord(crSegment(0, beat), 1, 72);
    }
    selectStaves(0, 0);
    score->startCmd();
    EXPECT_TRUE(score->cmdExplode());
    score->endCmd();
    EXPECT_EQ(pitchesAt(2, 0), "60");
    EXPECT_EQ(pitchesAt(2, 1), "-");
    EXPECT_EQ(pitchesAt(2, kVoices), "72");
    EXPECT_EQ(score->selection().staffEnd(), 2u);
}

// Staves of different local time signatures refuse both commands with their error.
TEST_F(EditExplodeTests, different_local_time_signatures_refuse)
{
    buildChords(2, { 60, 64 });
    Segment* tsSeg = measure(0)->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(kVoices);
    ts->setSig(Fraction(2, 4));
    ts->setStretch(Fraction(2, 1));
    tsSeg->add(ts);
    ASSERT_EQ(score->staff(1)->timeStretch(Fraction(0, 1)), Fraction(2, 1));
    for (bool explode : { true, false }) {
        selectStaves(0, 1);
        Quenor::_error = TsError::TS_NO_ERROR;
        score->startCmd();
        EXPECT_FALSE(explode ? score->cmdExplode() : score->cmdImplode());
        EXPECT_EQ(Quenor::_error, TsError::CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG);
        score->endCmd();
        EXPECT_EQ(pitchesAt(0, 0), "60,64");
        EXPECT_EQ(pitchesAt(0, kVoices), "R");
    }
    Quenor::_error = TsError::TS_NO_ERROR;
}

// Imploding one staff: chords of voice 1 as long as voice 0's join it (and leave voice 1),
// chords of another length stay, rests of other voices go; notes tied from the chord before
// get ties for the notes added to them.
TEST_F(EditExplodeTests, implode_merges_equal_chords_and_ties_added_notes)
{
    buildChords(1, { 60 });
    Note* n0 = note(0, 0, 0);
    Note* n1 = note(0, 1, 0);
    Tie* tie = Factory::createTie(n0);
    tie->setParent(n0);
    tie->setStartNote(n0);
    tie->setEndNote(n1);
    tie->setTrack(0);
    tie->setTick(n0->tick());
    tie->setTick2(n1->tick());
    n0->setTieFor(tie);
    n1->setTieBack(tie);
    addPitchedChord(crSegment(0, 0), 1, 64);
    addPitchedChord(crSegment(0, 1), 1, 64);
    Chord* half = addChord(crSegment(0, 2), 1, Fraction(1, 2));
    half->setDurationType(TDuration(DurationType::V_HALF));
    half->notes().front()->setPitch(67);
    addRest(crSegment(0, 3), 0, Fraction(1, 4));
    cr(0, 3, 0)->setDurationType(TDuration(DurationType::V_QUARTER));
    score->setUpTempoMap();

    selectStaves(0, 0);
    score->startCmd();
    EXPECT_TRUE(score->cmdImplode());
    score->endCmd();
    EXPECT_EQ(pitchesAt(0, 0), "60,64");
    EXPECT_EQ(pitchesAt(1, 0), "60,64");
    EXPECT_EQ(pitchesAt(0, 1), "-");
    EXPECT_EQ(pitchesAt(2, 1), "67");
    Note* added = static_cast<Chord*>(cr(0, 0, 0))->upNote();
    ASSERT_NE(added->tieFor(), nullptr);
    EXPECT_EQ(added->tieFor()->endNote(), static_cast<Chord*>(cr(0, 1, 0))->upNote());

    score->undoRedo(true, nullptr);
    EXPECT_EQ(pitchesAt(0, 0), "60");
    EXPECT_EQ(pitchesAt(0, 1), "64");
}

// Several staves into the voices of the first.
TEST_F(EditExplodeTests, implode_merges_staves_into_voices)
{
    buildChords(2, { 60 });
    for (int beat = 0; beat < 4; ++beat) {
        Segment* s = crSegment(0, beat);
        s->remove(s->element(kVoices));
        addPitchedChord(s, kVoices, 48);
    }
    selectStaves(0, 1);
    score->startCmd();
    EXPECT_TRUE(score->cmdImplode());
    score->endCmd();
    EXPECT_EQ(pitchesAt(0, 0), "60");
    EXPECT_EQ(pitchesAt(0, 1), "48");
    EXPECT_EQ(score->selection().staffEnd(), 1u);
}

// Brackets go on accidentals only; the visibility toggle shows everything when anything is
// hidden, else hides everything.
TEST_F(EditExplodeTests, brackets_and_visibility_of_the_selection)
{
    buildChords(2, { 61 });
    Note* n = note(0, 0, 0);
    Accidental* acc = Factory::createAccidental(n);
    acc->setAccidentalType(AccidentalType::SHARP);
    acc->setParent(n);
    acc->setTrack(0);
    n->add(acc);
    Rest* hidden = static_cast<Rest*>(cr(0, 0, kVoices));
    hidden->setVisible(false);
    Rest* shown = static_cast<Rest*>(cr(0, 1, kVoices));

    score->select(std::vector<EngravingItem*> { acc, n }, SelectType::ADD, 0);
    score->startCmd();
    score->cmdAddBracket();
    score->endCmd();
    EXPECT_EQ(acc->bracket(), AccidentalBracket::BRACKET);
    score->startCmd();
    score->cmdAddBraces();
    score->endCmd();
    EXPECT_EQ(acc->bracket(), AccidentalBracket::BRACE);

    score->selection().deselectAll();
    score->select(std::vector<EngravingItem*> { hidden, shown }, SelectType::ADD, 0);
    score->startCmd();
    score->cmdToggleVisible();
    score->endCmd();
    EXPECT_TRUE(hidden->visible());
    EXPECT_TRUE(shown->visible());
    score->startCmd();
    score->cmdToggleVisible();
    score->endCmd();
    EXPECT_FALSE(hidden->visible());
    EXPECT_FALSE(shown->visible());
    score->startCmd();
    score->cmdSetVisible();
    score->endCmd();
    EXPECT_TRUE(hidden->visible() && shown->visible());
    score->startCmd();
    score->cmdUnsetVisible();
    score->endCmd();
    EXPECT_FALSE(hidden->visible() || shown->visible());
    score->undoRedo(true, nullptr);
    EXPECT_TRUE(hidden->visible() && shown->visible());
}

// A cloned voice keeps what joins its chords: the first chord of a beam starts a copy of that
// beam, and a glissando between two cloned notes is copied between their clones.
TEST_F(EditExplodeTests, a_cloned_voice_keeps_its_beams_and_note_lines)
{
    build({ 1 }, 0);
    Measure* m = appendMeasure(false);
    std::vector<Chord*> chords;
    for (int i = 0; i < 2; ++i) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(i, 8));
        Chord* c = addChord(s, 0, Fraction(1, 8));
        c->setDurationType(TDuration(DurationType::V_EIGHTH));
        c->notes().front()->setPitch(60 + 2 * i);
        c->notes().front()->setTpcFromPitch();
        chords.push_back(c);
    }
    score->setUpTempoMap();
    std::unique_ptr<Beam> beam(Factory::createBeam(score->rootItem()->dummy()->system()));
    beam->setTrack(0);
    beam->add(chords[0]);
    beam->add(chords[1]);
    Note* from = chords[0]->notes().front();
    Note* to = chords[1]->notes().front();
    Glissando* gliss = Factory::createGlissando(from);
    gliss->setAnchor(Spanner::Anchor::NOTE);
    gliss->setNoteSpan(from, to);
    score->addElement(gliss);

    score->cloneVoice(0, 1, m->first(SegmentType::ChordRest), m->endTick(), true, false);
    ChordRest* c0 = m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->cr(1);
    ChordRest* c1 = m->findSegmentR(SegmentType::ChordRest, Fraction(1, 8))->cr(1);
    ASSERT_TRUE(c0 && c0->isChord() && c1 && c1->isChord());
    std::unique_ptr<Beam> clonedBeam(c0->beam());
    ASSERT_TRUE(clonedBeam);
    EXPECT_NE(clonedBeam.get(), beam.get());
    EXPECT_EQ(clonedBeam->track(), 1u);
    EXPECT_EQ(clonedBeam->elements().front(), c0);

    Note* clonedTo = static_cast<Chord*>(c1)->notes().front();
    ASSERT_EQ(clonedTo->spannerBack().size(), 1u);
    const Spanner* copy = clonedTo->spannerBack().front();
    EXPECT_EQ(copy->type(), ElementType::GLISSANDO);
    EXPECT_EQ(copy->startElement(), static_cast<Chord*>(c0)->notes().front());
    EXPECT_EQ(copy->track(), 1u);
}
