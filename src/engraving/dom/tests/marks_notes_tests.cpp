// Marks that read or change the notes around them: arpeggios across tracks, the ambitus range,
// ornaments' auxiliary notes and the automatic accidentals of notes.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>

#include "engraving/dom/accidental.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/key.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/utils.h"
#include "engraving/types/symid.h"

#include "marks_testscore.h"

using namespace tes::engraving;

namespace {
// Values placed in EditData as the modifier and the keys for shiftKey(); only their use as shift
// with up or down is relied on.
constexpr int kMarksShift = 0x02000000;
constexpr int kMarksKeyUp = 0x01000013;
constexpr int kMarksKeyDown = 0x01000015;
}

// Adds helpers for finding chords and for editing an arpeggio with a key press, on top of the
// shared marks score.
class MarksNotesTests : public markstest::MarksFixture
{
protected:
    Chord* chordAt(int measureIdx, int beat, track_idx_t track) const
    {
        // The cast assumes the slot holds a chord; on a rest it would give a wrong pointer.
        return static_cast<Chord*>(cr(measureIdx, beat, track));
    }

    Arpeggio* addArpeggio(Chord* c)
    {
        Arpeggio* a = Factory::createArpeggio(c);
        // The track is set before add() so the chord links the arpeggio on its own track and span
        // 1 counts from there.
        a->setTrack(c->track());
        c->add(a);
        return a;
    }

    bool shiftKey(Arpeggio* a, Grip grip, int key)
    {
        // A fresh EditData carrying only the grip, the shift modifier and the key; the return
        // value is whether edit() handled the key.
        EditData ed;
        ed.curGrip = grip;
        ed.modifiers = kMarksShift;
        ed.key = key;
        return a->edit(ed);
    }
};

TEST_F(MarksNotesTests, arpeggio_end_moves_to_the_next_chord_of_the_part_and_back)
{
    build({ 2 }, 1); // a piano: tracks 0 to 7, chords in voice 0 of both staves
    Chord* upper = chordAt(0, 0, 0);
    Chord* lower = chordAt(0, 0, 4);
    Arpeggio* a = addArpeggio(upper);
    // A new arpeggio covers only its own track and is the span arpeggio of the chord it was added
    // to.
    EXPECT_EQ(a->span(), 1);
    EXPECT_EQ(upper->spanArpeggio(), a);

    // Only the END grip reacts to shift with up or down; the middle grip refuses the key.
    EXPECT_FALSE(shiftKey(a, Grip::MIDDLE, kMarksKeyDown));
    EXPECT_TRUE(shiftKey(a, Grip::END, kMarksKeyUp)); // span 1: nothing to shorten
    EXPECT_EQ(a->span(), 1);

    // Extending jumps from track 0 to the chord on track 4 in the lower staff, so the span counts
    // tracks 0 to 4, which is 5, and that chord now points at the arpeggio.
    EXPECT_TRUE(shiftKey(a, Grip::END, kMarksKeyDown));
    EXPECT_EQ(a->span(), 5);
    EXPECT_EQ(lower->spanArpeggio(), a);

    // Shrinking goes back to the previous chord of the part, and the lower chord's pointer is
    // cleared.
    EXPECT_TRUE(shiftKey(a, Grip::END, kMarksKeyUp));
    EXPECT_EQ(a->span(), 1);
    EXPECT_EQ(lower->spanArpeggio(), nullptr);
}

TEST_F(MarksNotesTests, arpeggio_span_from_a_file_stays_within_its_part)
{
    build({ 2, 1 }, 1); // a piano (tracks 0-7) and a second part (tracks 8-11)
    Arpeggio* a = addArpeggio(chordAt(0, 0, 4));
    // A span read from a file is clamped to the part: from track 4 the piano ends at track 7, so
    // 100 becomes 4 (tracks 4 to 7), and a value below 1 becomes 1.
    a->setProperty(Pid::ARPEGGIO_SPAN, 100);
    EXPECT_EQ(a->span(), 4);
    a->setProperty(Pid::ARPEGGIO_SPAN, -3);
    EXPECT_EQ(a->span(), 1);
}

TEST_F(MarksNotesTests, deleted_arpeggio_leaves_no_chord_pointing_at_it)
{
    build({ 2 }, 1);
    Chord* upper = chordAt(0, 0, 0);
    Chord* lower = chordAt(0, 0, 4);
    Arpeggio* a = addArpeggio(upper);
    shiftKey(a, Grip::END, kMarksKeyDown);
    ASSERT_EQ(lower->spanArpeggio(), a);
    // Removing and deleting the arpeggio must clear every chord's pointer to it, the spanned lower
    // chord included, so no pointer is left dangling.
    upper->remove(a);
    delete a;
    EXPECT_EQ(upper->spanArpeggio(), nullptr);
    EXPECT_EQ(lower->spanArpeggio(), nullptr);
}

TEST_F(MarksNotesTests, arpeggio_lengths_follow_the_staff_space)
{
    build({ 1 }, 1);
    Arpeggio* a = addArpeggio(chordAt(0, 0, 0));
    a->setUserLen1(2.0);
    a->setUserLen2(-4.0);
    // User lengths are in raw units and are rescaled by the ratio of new to old space: 25/20 is
    // 1.25, so 2.0 becomes 2.5 and -4.0 becomes -5.0.
    a->spatiumChanged(20, 25);
    EXPECT_DOUBLE_EQ(a->userLen1(), 2.5);
    EXPECT_DOUBLE_EQ(a->userLen2(), -5.0);
    // The three grips are the two ends and the middle; the middle one is the default.
    EXPECT_EQ(a->gripsCount(), 3);
    EXPECT_EQ(a->defaultGrip(), Grip::MIDDLE);
}

TEST_F(MarksNotesTests, ambitus_range_stops_before_the_section_break)
{
    build({ 1 }, 3);
    for (int m = 0; m < 3; ++m) {
        for (int beat = 0; beat < 4; ++beat) {
            // Every beat first gets pitch 67, so only the pitches replaced below can move the
            // range.
            replaceChord(m, beat, 0, { 67 });
        }
    }
    replaceChord(0, 0, 0, { 62 });
    replaceChord(0, 1, 0, { 81 });
    Chord* muted = replaceChord(0, 2, 0, { 90 });
    // The 90 is set not to play and is left out: the top stays at 81.
    muted->notes().front()->setPlay(false);
    replaceChord(1, 0, 0, { 70 });
    replaceChord(2, 0, 0, { 30 });
    measure(1)->setSectionBreak(true);
    // Only measure 0 counts: measure 1 ends the section and is not looked at.
    Ambitus amb(crSegment(0, 0));
    // Setting the track is what fills in the pitches and spellings checked below, taken from the
    // chords of that track.
    amb.setTrack(0);
    EXPECT_EQ(amb.topPitch(), 81);
    EXPECT_EQ(amb.bottomPitch(), 62);
    EXPECT_EQ(amb.topTpc(), 17);    // A
    EXPECT_EQ(amb.bottomTpc(), 16); // D

    Ambitus inBreak(crSegment(1, 0));
    // An ambitus that finds no notes returns the empty range, with the top at -1, below every
    // pitch, and the bottom at 128, above every pitch.
    const Ambitus::Ranges none = inBreak.estimateRanges();
    EXPECT_EQ(none.topPitch, -1);
    EXPECT_EQ(none.bottomPitch, 128);

    // An ottava shift over the whole range moves both ends.
    score->staff(0)->setPitchOffset(Fraction(0, 1), 12);
    const Ambitus::Ranges shifted = amb.estimateRanges();
    EXPECT_EQ(shifted.topPitch, 93);
    EXPECT_EQ(shifted.bottomPitch, 74);
    // The offsets are cleared so later checks read unshifted pitches.
    score->staff(0)->clearPitchOffsets();
}

TEST_F(MarksNotesTests, ambitus_ends_swap_and_keep_their_spelling)
{
    build({ 1 }, 1);
    Ambitus amb(crSegment(0, 0));
    // Passing false sets the values as they are, with no checks against the other end.
    amb.setTopPitch(64, false);
    amb.setTopTpc(18, false);
    amb.setBottomPitch(60, false);
    amb.setBottomTpc(14, false);

    // The octave rebuilds the pitch as (octave + 1) * 12 plus the pitch class: (5 + 1) * 12 + 4 =
    // 76, keeping E.
    amb.setProperty(Pid::FBPARENTHESIS3, 5); // top octave
    EXPECT_EQ(amb.topPitch(), 76);

    // A bottom above the top makes the ends swap, pitch and spelling together: 76 with spelling 18
    // moves down to the bottom and 79 becomes the top.
    amb.setBottomPitch(79);
    EXPECT_EQ(amb.topPitch(), 79);
    EXPECT_EQ(amb.bottomPitch(), 76);
    EXPECT_EQ(amb.bottomTpc(), 18);

    Ambitus fresh(crSegment(0, 0));
    fresh.setTopPitch(60, false);
    fresh.setTopTpc(7); // C flat: the pitch class of B in the octave that starts at 60
    EXPECT_EQ(fresh.topPitch(), 71);
}

TEST_F(MarksNotesTests, ambitus_accidental_shows_only_outside_the_key)
{
    EXPECT_EQ(Ambitus::accidentalType(20, Key::G), AccidentalType::NONE);     // F sharp
    EXPECT_EQ(Ambitus::accidentalType(13, Key::G), AccidentalType::NATURAL);  // F
    EXPECT_EQ(Ambitus::accidentalType(10, Key::C), AccidentalType::FLAT);     // E flat
}

TEST_F(MarksNotesTests, note_gets_and_drops_its_automatic_accidental)
{
    build({ 1 }, 1);
    Note* sharp = replaceChord(0, 0, 0, { 61 })->notes().front(); // C sharp
    Note* plain = replaceChord(0, 1, 0, { 60 })->notes().front(); // C
    AccidentalState state;
    state.init(Key::C);
    // The state records the sharp on the C step, so the next C in the same state is no longer
    // plain.
    sharp->updateAccidental(&state);
    ASSERT_NE(sharp->accidental(), nullptr);
    EXPECT_EQ(sharp->accidental()->accidentalType(), AccidentalType::SHARP);
    // The plain C now differs from what the state holds for its step, so it needs a natural.
    plain->updateAccidental(&state);
    ASSERT_NE(plain->accidental(), nullptr);
    EXPECT_EQ(plain->accidental()->accidentalType(), AccidentalType::NATURAL);

    // In a fresh measure state the C needs no sign: the automatic one goes.
    AccidentalState fresh;
    fresh.init(Key::C);
    plain->updateAccidental(&fresh);
    // An automatic accidental that is no longer needed is removed, not just hidden.
    EXPECT_EQ(plain->accidental(), nullptr);
}

TEST_F(MarksNotesTests, hidden_note_has_no_automatic_accidental)
{
    build({ 1 }, 1);
    Note* n = replaceChord(0, 0, 0, { 61 })->notes().front();
    // Hidden notes get no automatic accidental even when the state asks for one.
    n->setHidden(true);
    AccidentalState state;
    state.init(Key::C);
    n->updateAccidental(&state);
    EXPECT_EQ(n->accidental(), nullptr);
}

class OrnamentTests : public MarksNotesTests
{
protected:
    // Adds a symbol-based ornament on the chord's track, which decides its auxiliary notes.
    Ornament* addOrnament(Chord* c, SymId sym)
    {
        Ornament* o = Factory::createOrnament(c);
        o->setTrack(c->track());
        o->setSymId(sym);
        c->add(o);
        return o;
    }
};

TEST_F(OrnamentTests, symbols_decide_which_auxiliary_notes_exist)
{
    build({ 1 }, 1);
    Chord* c = chordAt(0, 0, 0);
    Ornament* o = addOrnament(c, SymId::ornamentMordent);
    // The symbol alone decides which sides have an auxiliary note: a mordent only below, a turn on
    // both sides, a trill only above.
    EXPECT_FALSE(o->hasIntervalAbove());
    EXPECT_TRUE(o->hasIntervalBelow());
    o->setSymId(SymId::ornamentTurn);
    EXPECT_TRUE(o->hasIntervalAbove());
    EXPECT_TRUE(o->hasIntervalBelow());
    o->setSymId(SymId::ornamentTrill);
    EXPECT_TRUE(o->hasIntervalAbove());
    EXPECT_FALSE(o->hasIntervalBelow());
    // A trill also lets its interval be chosen freely, and its anchor defaults to AUTO.
    EXPECT_TRUE(o->hasFullIntervalChoice());
    EXPECT_EQ(o->anchor(), ArticulationAnchor::AUTO);
    // A trill line type maps to the plain trill symbol, and a type with no symbol gives noSym.
    EXPECT_EQ(Ornament::fromTrillType(TrillType::PRALLPRALL_LINE), SymId::ornamentTrill);
    EXPECT_EQ(Ornament::fromTrillType(TrillType(9)), SymId::noSym);
}

TEST_F(OrnamentTests, trill_shows_a_cue_note_only_for_wider_intervals)
{
    build({ 1 }, 1);
    Ornament* o = addOrnament(chordAt(0, 0, 0), SymId::ornamentTrill);
    // At the default second the trill shows no cue note; a wider interval such as a third turns it
    // on under the automatic setting.
    EXPECT_FALSE(o->showCueNote());
    o->setIntervalAbove({ IntervalStep::THIRD, IntervalType::AUTO });
    EXPECT_TRUE(o->showCueNote());
    // An explicit OFF overrides the automatic rule.
    o->setShowCueNoteSetting(AutoOnOff::OFF);
    EXPECT_FALSE(o->showCueNote());
}

TEST_F(OrnamentTests, upper_note_follows_the_accidentals_of_the_measure)
{
    build({ 1 }, 1);
    Chord* c = replaceChord(0, 1, 0, { 60 }); // C
    Ornament* o = addOrnament(c, SymId::ornamentTrill);
    AccidentalState state;
    state.init(Key::C);
    // In C with no earlier signs, a trill on C gets D (62) as its upper note and no lower note.
    o->computeNotesAboveAndBelow(&state);
    ASSERT_NE(o->noteAbove(), nullptr);
    EXPECT_EQ(o->noteAbove()->pitch(), 62); // D
    EXPECT_EQ(o->noteBelow(), nullptr);

    // An earlier D sharp in the measure makes the upper note D sharp too.
    AccidentalState withSharp;
    withSharp.init(Key::C);
    // Marks the D step at 62 as sharp in the measure state, as an earlier D sharp in the measure
    // would.
    withSharp.setAccidentalVal(absStep(16, 62), AccidentalVal::SHARP);
    o->computeNotesAboveAndBelow(&withSharp);
    EXPECT_EQ(o->noteAbove()->pitch(), 63);
    // The upper note takes both the sounding pitch and the spelling from the measure state.
    EXPECT_EQ(o->noteAbove()->tpc1(), 23);
}

TEST_F(OrnamentTests, cue_note_and_notes_are_owned_once_through_copies)
{
    build({ 1 }, 1);
    Chord* c = replaceChord(0, 0, 0, { 60 });
    Ornament* o = addOrnament(c, SymId::ornamentTurn);
    o->setIntervalAbove({ IntervalStep::THIRD, IntervalType::AUTO });
    AccidentalState state;
    state.init(Key::C);
    // A third above C gives E (64); the lower second, left automatic, gives B (59) in C.
    o->computeNotesAboveAndBelow(&state);
    ASSERT_NE(o->cueNoteChord(), nullptr);
    EXPECT_EQ(o->noteAbove()->pitch(), 64);
    EXPECT_EQ(o->noteBelow()->pitch(), 59);
    EXPECT_TRUE(o->noteAbove()->isTrillCueNote());
    // A clone gets neither the auxiliary notes nor the original's cue chord, so each one is owned
    // by exactly one ornament.
    std::unique_ptr<Ornament> copy(o->clone());
    EXPECT_EQ(copy->noteAbove(), nullptr);
    EXPECT_NE(copy->cueNoteChord(), o->cueNoteChord());
    // Recomputing keeps the same notes; switching the cue note off gives its chord up.
    o->setShowCueNoteSetting(AutoOnOff::OFF);
    // With the cue note off, computing again frees the cue chord and puts the upper note under the
    // main chord.
    o->computeNotesAboveAndBelow(&state);
    EXPECT_EQ(o->cueNoteChord(), nullptr);
    EXPECT_EQ(o->noteAbove()->parent(), c);
}

TEST_F(OrnamentTests, always_rule_puts_a_natural_on_an_unaltered_upper_note)
{
    build({ 1 }, 1);
    Ornament* o = addOrnament(replaceChord(0, 0, 0, { 60 }), SymId::ornamentTrill);
    // ALWAYS shows a sign even where the key needs none: the upper D in C gets a natural.
    o->setShowAccidental(OrnamentShowAccidental::ALWAYS);
    AccidentalState state;
    state.init(Key::C);
    o->computeNotesAboveAndBelow(&state);
    ASSERT_NE(o->noteAbove()->accidental(), nullptr);
    EXPECT_EQ(o->noteAbove()->accidental()->accidentalType(), AccidentalType::NATURAL);
    // The same natural is also set as the ornament's own above accidental, for drawing on the
    // sign.
    ASSERT_NE(o->accidentalAbove(), nullptr);
    EXPECT_EQ(o->accidentalAbove()->accidentalType(), AccidentalType::NATURAL);
}

// The auxiliary notes' accidentals go to the sign wherever the note leaves what the key (and
// the measure) give its step: a turn on F in B flat major whose lower note is E natural shows
// the natural under the sign, so that no player reads E flat.
TEST_F(OrnamentTests, an_auxiliary_note_that_leaves_the_key_puts_its_accidental_on_the_sign)
{
    struct Case {
        const char* label;
        SymId sym;
        int pitch;
        OrnamentInterval above;
        OrnamentInterval below;
        AccidentalType wantAbove; // NONE: no accidental
        AccidentalType wantBelow;
    };
    const OrnamentInterval autoSecond { IntervalStep::SECOND, IntervalType::AUTO };
    const OrnamentInterval minorSecond { IntervalStep::SECOND, IntervalType::MINOR };
    const OrnamentInterval majorSecond { IntervalStep::SECOND, IntervalType::MAJOR };
    const Case cases[] = {
        { "turn on F, E natural below", SymId::ornamentTurn, 65, autoSecond, minorSecond, AccidentalType::NONE,
          AccidentalType::NATURAL },
        { "turn on F, both in the key", SymId::ornamentTurn, 65, autoSecond, autoSecond, AccidentalType::NONE,
          AccidentalType::NONE },
        { "trill on D, E natural above", SymId::ornamentTrill, 74, majorSecond, autoSecond, AccidentalType::NATURAL,
          AccidentalType::NONE },
        { "mordent on C, B natural below", SymId::ornamentMordent, 72, autoSecond, minorSecond, AccidentalType::NONE,
          AccidentalType::NATURAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case rebuilds the score, so no accidental state or ornament carries over from the
        // case before.
        build({ 1 }, 1);
        Ornament* o = addOrnament(replaceChord(0, 0, 0, { c.pitch }), c.sym);
        o->setIntervalAbove(c.above);
        o->setIntervalBelow(c.below);
        AccidentalState state;
        // Two flats, matching the B flat major of the comment above.
        state.init(Key(-2));
        o->computeNotesAboveAndBelow(&state);
        const std::array<std::pair<const Accidental*, AccidentalType>, 2> sides = {
            std::make_pair(o->accidentalAbove(), c.wantAbove), std::make_pair(o->accidentalBelow(), c.wantBelow)
        };
        for (const auto& [acc, want] : sides) {
            if (want == AccidentalType::NONE) {
                EXPECT_EQ(acc, nullptr);
            } else {
                ASSERT_NE(acc, nullptr);
                EXPECT_EQ(acc->accidentalType(), want);
                // The accidental is parented to the ornament itself, not to the auxiliary note.
                EXPECT_EQ(acc->parent(), o);
            }
        }
    }
}

// A cue note stands in parentheses: the note is put into a group of parentheses of its cue
// chord, which layout places and painting draws.
TEST_F(OrnamentTests, a_cue_note_stands_in_a_group_of_parentheses)
{
    build({ 1 }, 1);
    Ornament* o = addOrnament(replaceChord(0, 0, 0, { 60 }), SymId::ornamentTrill);
    // ON forces the cue note even for a second.
    o->setShowCueNoteSetting(AutoOnOff::ON);
    AccidentalState state;
    state.init(Key::C);
    o->computeNotesAboveAndBelow(&state);
    ASSERT_NE(o->cueNoteChord(), nullptr);
    const NoteParenthesisInfo* info = o->cueNoteChord()->findNoteParenthesisInfo(o->noteAbove());
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->leftParen && info->rightParen);
    // Computing again keeps the one group.
    o->computeNotesAboveAndBelow(&state);
    // The same info pointer after computing again shows the group is reused, not added twice.
    EXPECT_EQ(o->cueNoteChord()->findNoteParenthesisInfo(o->noteAbove()), info);
}

TEST_F(OrnamentTests, old_trill_flat_makes_a_minor_second)
{
    build({ 1 }, 1);
    Ornament* o = addOrnament(replaceChord(0, 0, 0, { 60 }), SymId::ornamentTrill);
    // Owned by the ornament, which it is created for.
    Accidental* flat = Factory::createAccidental(o);
    flat->setAccidentalType(AccidentalType::FLAT);
    // An accidental in the old trill format sets the interval: a flat gives a minor second, so C's
    // upper note is 61.
    o->setTrillOldCompatAccidental(flat);
    AccidentalState state;
    state.init(Key::C);
    o->computeNotesAboveAndBelow(&state);
    EXPECT_EQ(o->noteAbove()->pitch(), 61);
    EXPECT_EQ(o->intervalAbove().type, IntervalType::MINOR);
}

TEST_F(MarksNotesTests, microtonal_note_gets_an_arrowed_sign_and_keeps_its_sound)
{
    build({ 1 }, 1);
    Note* n = replaceChord(0, 0, 0, { 61 })->notes().front(); // C sharp, a quarter tone higher
    // Half a semitone above C sharp, which updateAccidental() shows as one arrowed sign.
    n->setCentOffset(50.0);
    AccidentalState state;
    state.init(Key::C);
    n->updateAccidental(&state);
    ASSERT_NE(n->accidental(), nullptr);
    EXPECT_EQ(n->accidental()->accidentalType(), AccidentalType::SHARP_ARROW_UP);
    // The arrowed sign stands on the natural step and carries three quarter tones itself:
    // C plus 150 cents sounds where C sharp plus 50 did.
    EXPECT_EQ(n->pitch(), 60);
    EXPECT_EQ(n->tpc1(), 14);
    EXPECT_DOUBLE_EQ(n->centOffset(), 150.0);
}
