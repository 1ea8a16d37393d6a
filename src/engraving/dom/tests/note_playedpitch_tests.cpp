// What a note plays and where a drum note sits: capo, ottava shift, linked ottavas,
// drum-set heads and lines, and the direction a two-chord tremolo gives its chords.

#include <gtest/gtest.h>

#include "engraving/dom/drumset.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/linkedobjects.h"
#include "engraving/dom/note.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/utils.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// Every test starts from one staff and two measures, with the first note of staff 0 set to pitch
// 60 (both tpcs 14) on string 2.
class PlayedPitchTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 2);
        st = score->staff(0);
        n = note(0, 0, 0);
        n->setPitch(60, 14, 14);
        n->setString(2);
    }

    Staff* st = nullptr;
    Note* n = nullptr;
};
}

TEST_F(PlayedPitchTests, capo_and_ottava_shift_the_played_pitch)
{
    CapoParams capo;
    capo.active = true;
    capo.fretPosition = 2;
    struct Case {
        const char* what;
        bool active;
        CapoParams::TransposeMode mode;
        std::set<int> ignored;
        int ottava;
        int played;
    };
    const Case cases[] = {
        { "no capo", false, CapoParams::TransposeMode::PLAYBACK, {}, 0, 60 },
        { "capo at fret 2", true, CapoParams::TransposeMode::PLAYBACK, {}, 0, 62 },
        { "capo with ottava", true, CapoParams::TransposeMode::PLAYBACK, {}, 12, 74 },
        { "note's string ignored", true, CapoParams::TransposeMode::PLAYBACK, { 2 }, 12, 72 },
        { "capo shown only in notation", true, CapoParams::TransposeMode::STANDARD, {}, 0, 60 },
    };
    // Each pass writes its capo at tick 0 and resets the staff's pitch offsets to the case's
    // ottava shift, so nothing of the previous case remains. ottaveCapoFret is the total shift:
    // fret 2 plus ottava 12 gives 14, so 60 plays as 74; with string 2 ignored only the 12
    // remains, giving 72; in STANDARD mode the capo changes only notation, so 60 stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapoParams p;
        p.active = c.active;
        p.fretPosition = 2;
        p.transposeMode = c.mode;
        p.ignoredStrings = c.ignored;
        st->insertCapoParams(Fraction(0, 1), p, true);
        st->clearPitchOffsets();
        st->setPitchOffset(Fraction(0, 1), c.ottava);
        EXPECT_EQ(n->ottaveCapoFret(), c.played - 60);
        EXPECT_EQ(n->ppitch(), c.played);
    }
}

TEST_F(PlayedPitchTests, capo_respells_the_playing_tpc)
{
    CapoParams p;
    p.active = true;
    p.fretPosition = 2;
    // Fret 2 raises the playing tpc from 14 to 16.
    st->insertCapoParams(Fraction(0, 1), p, true);
    EXPECT_EQ(n->playingTpc(), 16) << "C played two semitones up is D";
}

TEST_F(PlayedPitchTests, a_linked_copy_on_an_ottava_staff_lends_its_shift)
{
    // Replaces the fixture's score with two parts of one staff each; a is on staff 0, b on staff 1
    // (track 4).
    build({ 1, 1 }, 1);
    Note* a = note(0, 0, 0);
    Note* b = note(0, 0, 4);
    a->setPitch(60, 14, 14);
    b->setPitch(60, 14, 14);
    // Staff 0 has no shift of its own, so a takes b's -12 through the link, and 60 plays as 48.
    a->linkTo(b);
    score->staff(1)->setPitchOffset(Fraction(0, 1), -12);
    EXPECT_EQ(a->linkedOttavaPitchOffset(), -12);
    EXPECT_EQ(a->ppitch(), 48);
    // The copy has a shift of its own, so it takes none from the others.
    EXPECT_EQ(b->linkedOttavaPitchOffset(), 0);
    EXPECT_EQ(b->ppitch(), 48);
}

TEST_F(PlayedPitchTests, drum_notes_take_head_and_line_from_the_drum_set)
{
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    Note* snare = c->notes().front();
    snare->setPitch(38);
    // Three notes on one chord: a pitch the default set has, one it lacks, and one marked fixed
    // with a stored line.
    Note* unknown = Factory::createNote(c);
    unknown->setTrack(0);
    unknown->setPitch(26);
    unknown->setLine(5);
    c->add(unknown);
    Note* fixed = Factory::createNote(c);
    fixed->setTrack(0);
    fixed->setPitch(52);
    fixed->setFixed(true);
    fixed->setLine(9);
    c->add(fixed);

    // With the default set, each note that is not fixed takes its line and head from the set's
    // entry for its pitch.
    updatePercussionNotes(c, &defaultDrumset());
    EXPECT_EQ(snare->line(), 3);
    EXPECT_EQ(snare->headGroup(), defaultDrumset().noteHead(38));
    EXPECT_EQ(unknown->line(), 0) << "a pitch the set lacks goes to the top line";
    EXPECT_EQ(fixed->storedLine(), 9) << "a fixed note keeps its head and line";
    EXPECT_EQ(fixed->headGroup(), NoteHeadGroup::HEAD_NORMAL);

    snare->setLine(7);
    updatePercussionNotes(c, nullptr);
    EXPECT_EQ(snare->line(), 0);
}

TEST_F(PlayedPitchTests, layout_refresh_of_a_drum_instrument_places_its_notes)
{
    score->parts().front()->instrument()->setUseDrumset(true);
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    c->notes().front()->setPitch(38);
    c->cmdUpdateNotes(nullptr, 0);
    EXPECT_EQ(c->notes().front()->line(), 3);
}

TEST_F(PlayedPitchTests, a_fixed_tremolo_direction_turns_both_chords)
{
    Chord* c1 = static_cast<Chord*>(cr(0, 0, 0));
    Chord* c2 = static_cast<Chord*>(cr(0, 1, 0));
    TremoloTwoChord* t = Factory::createTremoloTwoChord(c1);
    t->setChord1(c1);
    t->setChord2(c2);
    // A fixed DOWN clears the tremolo's up flag and pushes DOWN onto both chords' stem direction;
    // setting AUTO afterwards passes AUTO to the first chord as well.
    t->setProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::DOWN));
    EXPECT_FALSE(t->up());
    EXPECT_EQ(c1->stemDirection(), DirectionV::DOWN);
    EXPECT_EQ(c2->stemDirection(), DirectionV::DOWN);
    t->setProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::AUTO));
    EXPECT_FALSE(t->up()) << "auto leaves the computed flag to layout";
    EXPECT_EQ(c1->stemDirection(), DirectionV::AUTO);
    delete t;
}
