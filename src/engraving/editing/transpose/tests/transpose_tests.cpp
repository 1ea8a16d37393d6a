// Key, interval and tpc arithmetic of transposition, and the written spelling of pasted chords.

#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
TEST(TransposeTests, key_differences_give_the_interval_of_the_direction)
{
    struct Case { Key from; Key to; TransposeDirection dir; Interval expected; };
    const Case cases[] = {
        { Key::C, Key::G, TransposeDirection::UP, { 4, 7 } },
        { Key::C, Key::G, TransposeDirection::DOWN, { -3, -5 } },
        { Key::C, Key::G, TransposeDirection::CLOSEST, { -3, -5 } },
        { Key::C, Key::F, TransposeDirection::CLOSEST, { 3, 5 } },
        { Key::C, Key::F_S, TransposeDirection::UP, { 3, 6 } },
        { Key::C, Key::D, TransposeDirection::DOWN, { -6, -10 } },
        { Key::G, Key::C, TransposeDirection::UP, { 3, 5 } },
    };
    for (const Case& c : cases) {
        const Interval i = Transpose::keydiff2Interval(c.from, c.to, c.dir);
        EXPECT_EQ(i.diatonic, c.expected.diatonic) << int(c.from) << "->" << int(c.to) << " dir " << int(c.dir);
        EXPECT_EQ(i.chromatic, c.expected.chromatic) << int(c.from) << "->" << int(c.to) << " dir " << int(c.dir);
    }
}

TEST(TransposeTests, keys_move_by_fifths_and_octaves_keep_the_plain_window)
{
    struct Case { Key key; Interval interval; PreferSharpFlat prefer; Key expected; };
    const Case cases[] = {
        { Key::C, { 4, 7 }, PreferSharpFlat::NONE, Key::G },
        { Key::C, { 1, 1 }, PreferSharpFlat::NONE, Key::D_B },
        { Key::C, { 1, 1 }, PreferSharpFlat::SHARPS, Key::C_S },
        // An octave keeps the key as it is even with a preference for flats.
        { Key::C_S, { 7, 12 }, PreferSharpFlat::FLATS, Key::C_S },
        { Key::F_S, { 0, 0 }, PreferSharpFlat::FLATS, Key::F_S },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Transpose::transposeKey(c.key, c.interval, c.prefer), c.expected)
            << int(c.key) << " by " << int(c.interval.diatonic) << "/" << int(c.interval.chromatic);
    }
}

TEST(TransposeTests, tpcs_move_along_the_line_of_fifths_within_their_accidental_window)
{
    struct Case { int tpc; Interval interval; bool doubles; int expected; };
    const Case cases[] = {
        { TPC_C, { 1, 2 }, false, TPC_C + 2 },       // C up a major second: D
        { TPC_INVALID, { 1, 2 }, false, TPC_INVALID },
        { TPC_C, { 7, 12 }, false, TPC_C },          // octaves move no fifths
        { TPC_C + 5, { 1, 2 }, true, TPC_C + 7 },    // B up a major second: C sharp
        { TPC_C + 11, { 1, 2 }, true, TPC_C + 13 },  // E sharp to F double sharp with doubles
        { TPC_C + 11, { 1, 2 }, false, TPC_C + 1 },  // and G without
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Transpose::transposeTpc(c.tpc, c.interval, c.doubles), c.expected) << c.tpc;
    }
}

TEST(TransposeTests, diatonic_steps_keep_or_drop_the_alteration_against_the_key)
{
    // In D major: D up a step is E; F natural (flat against the key's F sharp) goes to
    // G flat keeping the alteration and to G without.
    const int tpcD = TPC_C + 2;
    const int tpcF = TPC_C - 1;
    EXPECT_EQ(Transpose::transposeTpcDiatonicByKey(tpcD, 1, Key::D, true, false), TPC_C + 4);
    EXPECT_EQ(Transpose::transposeTpcDiatonicByKey(tpcF, 1, Key::D, true, false), TPC_C - 6);
    EXPECT_EQ(Transpose::transposeTpcDiatonicByKey(tpcF, 1, Key::D, false, false), TPC_C + 1);
    EXPECT_EQ(Transpose::transposeTpcDiatonicByKey(TPC_INVALID, 1, Key::D, false, false), TPC_INVALID);
}

class TransposeChordTests : public scoreopstest::ScoreOpsFixture
{
};

TEST_F(TransposeChordTests, pasted_chord_takes_the_written_spelling_of_its_staff)
{
    build({ 1 }, 1);
    Note* n = note(0, 0, 0);
    n->setTpc1(TPC_C);
    n->setTpc2(TPC_INVALID);

    Transpose::transposeChord(n->chord(), Fraction(0, 1));
    EXPECT_EQ(n->tpc2(), TPC_C);

    // A B-flat instrument writes a major second above concert pitch.
    score->parts().front()->instrument()->setTranspose(Interval(-1, -2));
    Transpose::transposeChord(n->chord(), Fraction(0, 1));
    EXPECT_EQ(n->tpc2(), TPC_C + 2);
}

// A new instrument transposition respells the written notes and moves the chord symbols by the
// difference, except in a score shown at concert pitch, where chord symbols stay.
TEST_F(TransposeChordTests, a_changed_instrument_transposition_moves_written_notes_and_chord_symbols)
{
    struct Case {
        bool concertPitch;
        const char16_t* chordSymbol;
    };
    const Case cases[] = { { false, u"D" }, { true, u"C" } };
    for (const Case& c : cases) {
        build({ 1 }, 1);
        score->style().set(Sid::concertPitch, c.concertPitch);
        Note* n = note(0, 0, 0);
        n->setTpc1(TPC_C);
        n->setTpc2(TPC_C);
        Harmony* h = Factory::createHarmony(crSegment(0, 0));
        h->setTrack(0);
        h->setHarmony(orva::String(u"C"));
        crSegment(0, 0)->add(h);

        Part* part = score->parts().front();
        const Interval old = part->instrument()->transpose();
        part->instrument()->setTranspose(Interval(-1, -2));
        score->startCmd();
        Transpose::transpositionChanged(score.get(), part, old, Fraction(0, 1), Fraction(-1, 1));
        score->endCmd();

        EXPECT_EQ(n->tpc2(), TPC_C + 2) << c.concertPitch;
        EXPECT_EQ(h->harmonyName(), orva::String(c.chordSymbol)) << c.concertPitch;

        score->undoRedo(true, nullptr);
        EXPECT_EQ(h->harmonyName(), u"C") << c.concertPitch;
    }
}

// A diatonic step is a pitch edit like moving a note up: the moved note is played; with
// nothing selected nothing moves and nothing is played.
TEST_F(TransposeChordTests, a_diatonic_step_of_the_selection_plays_the_moved_note)
{
    build({ 1 }, 1);
    Note* n = note(0, 0, 0);
    n->setPitch(60, TPC_C, TPC_C);

    score->startCmd();
    Transpose::transposeDiatonicAlterations(score.get(), TransposeDirection::UP);
    score->endCmd();
    EXPECT_EQ(n->pitch(), 60);
    EXPECT_FALSE(score->playNote());

    score->select(n, SelectType::SINGLE, 0);
    score->startCmd();
    Transpose::transposeDiatonicAlterations(score.get(), TransposeDirection::UP);
    score->endCmd();
    EXPECT_EQ(n->pitch(), 62);
    EXPECT_EQ(n->tpc1(), TPC_D);
    EXPECT_TRUE(score->playNote());
    EXPECT_TRUE(score->selectionChanged());
}

class TransposeFretDiagramTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 1); }

    FretDiagram* addDiagram()
    {
        Segment* seg = crSegment(0, 0);
        FretDiagram* fd = Factory::createFretDiagram(seg);
        fd->setTrack(0);
        fd->setParent(seg);
        seg->add(fd);
        return fd;
    }

    // The stock fingering of a chord name, as a pattern.
    orva::String stockPattern(const char16_t* name)
    {
        FretDiagram* fd = Factory::createFretDiagram(crSegment(0, 0));
        fd->updateDiagram(orva::String(name));
        const orva::String p = fd->patternFromDiagram();
        delete fd;
        return p;
    }

    void transposeUpAWholeTone(FretDiagram* fd)
    {
        score->startCmd();
        Transpose::transposeFretDiagram(fd, score.get(), Interval(1, 2), TransposeMode::BY_INTERVAL, 0, false, false);
        score->endCmd();
    }
};

TEST_F(TransposeFretDiagramTests, a_diagram_with_a_chord_symbol_takes_the_fingering_of_the_transposed_chord)
{
    FretDiagram* fd = addDiagram();
    fd->setHarmony(orva::String(u"C"));
    ASSERT_TRUE(fd->harmony());
    fd->updateDiagram(orva::String(u"C"));

    transposeUpAWholeTone(fd);
    ASSERT_TRUE(fd->harmony());
    EXPECT_EQ(fd->harmony()->plainText(), u"D");
    EXPECT_EQ(fd->patternFromDiagram(), stockPattern(u"D"));
}

TEST_F(TransposeFretDiagramTests, a_diagram_without_chord_symbol_is_named_from_its_fingering_and_moved)
{
    FretDiagram* fd = addDiagram();
    fd->updateDiagram(orva::String(u"A"));

    transposeUpAWholeTone(fd);
    EXPECT_EQ(fd->patternFromDiagram(), stockPattern(u"B"));
    // The name was only needed to find the fingering.
    EXPECT_EQ(fd->harmony(), nullptr);
}

TEST_F(TransposeFretDiagramTests, a_fingering_that_names_no_chord_is_cleared_with_a_warning)
{
    FretDiagram* fd = addDiagram();
    fd->setDot(0, 4);
    ASSERT_TRUE(fd->harmoniesFromPattern(fd->patternFromDiagram()).empty());
    Quenor::_error = TsError::TS_NO_ERROR;

    transposeUpAWholeTone(fd);
    EXPECT_TRUE(fd->isClear());
    EXPECT_EQ(Quenor::_error, TsError::TRANSPOSE_NO_FRET_DIAGRAM);
    EXPECT_TRUE(Quenor::_errorIsWarning);
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;
}

TEST(TransposeFitTests, best_enharmonic_fit_picks_the_name_of_the_key_and_falls_back_to_the_first)
{
    MStyle style;
    const orva::StringList sharpOrFlat = { orva::String(u"A#"), orva::String(u"Bb") };
    EXPECT_EQ(Transpose::findBestEnharmonicFit(sharpOrFlat, Key::F, style), u"Bb");
    EXPECT_EQ(Transpose::findBestEnharmonicFit(sharpOrFlat, Key::B, style), u"A#");
    const orva::StringList unknown = { orva::String(u"xyz"), orva::String(u"qq") };
    EXPECT_EQ(Transpose::findBestEnharmonicFit(unknown, Key::C, style), u"xyz");
}
}
