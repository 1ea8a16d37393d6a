// Notes: defaults, pitch and spelling repairs after reading, head glyphs for every group,
// type and stem direction, head schemes, dots, ties and velocities.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/style/style.h"
#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/drumset.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fingering.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/types/symid.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

#include "debuglog_testsupport.h"
#include "expectedheadrows.h"
#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::ItemTestScoreFixture;

namespace {
// Fixture for the note tests: each test builds chords on the fixture's segment through makeChord,
// which records them in owned for TearDown to delete. The global Quenor::testMode is switched off
// for the test body and restored afterwards, so other suites see the value they started with.
class NotesTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        // The previous value is saved before it is cleared so TearDown can put back whatever it
        // was, not an assumed default.
        savedTestMode = Quenor::testMode;
        Quenor::testMode = false;
    }

    // Google Test runs TearDown even after a fatal assertion in the body, so the saved flag is
    // restored on failing tests too.
    void TearDown() override
    {
        // Only chords made by makeChord are listed in owned; items the tests create in other ways
        // are deleted by those tests themselves.
        for (EngravingItem* e : owned) {
            delete e;
        }
        Quenor::testMode = savedTestMode;
    }

    // Both the duration type and the tick length come from d, so the two agree; with the default
    // quarter the ticks are TDuration(V_QUARTER).fraction(). The chord sits on track 0 of the
    // fixture's segment.
    Chord* makeChord(DurationType d = DurationType::V_QUARTER)
    {
        Chord* c = Factory::createChord(segment);
        c->setTrack(0);
        c->setDurationType(d);
        c->setTicks(TDuration(d).fraction());
        // Recorded here so TearDown frees it; callers must not delete a chord from makeChord
        // themselves.
        owned.push_back(c);
        return c;
    }

    // Both spellings get the same tpc. The default -9 is the value a fresh note reports in the
    // first test, so a note added without a spelling stays unspelled until setupAfterRead or the
    // test sets one.
    Note* addNote(Chord* c, int pitch, int tpc = -9)
    {
        Note* n = Factory::createNote(c);
        n->setPitch(pitch);
        n->setTpc1(tpc);
        n->setTpc2(tpc);
        // The note is added only after pitch and spellings are set, so the chord receives it fully
        // spelled.
        c->add(n);
        return n;
    }

    //! Ties a to b the way a reader does: the tie hangs under its start note.
    Tie* tie(Note* a, Note* b)
    {
        // Only the start note receives the tie through add; the later tests show the end note's
        // tieBack() then refers to the same tie, so one call links both ends.
        Tie* t = Factory::createTie(a);
        t->setEndNote(b);
        a->add(t);
        return t;
    }

    // Deleted in TearDown; it holds chords only.
    std::vector<EngravingItem*> owned;
    bool savedTestMode = false;
};
}

// Checks a fresh note before any reading step: one play event, both spellings at the -9 marker, no
// stored line, a normal head, the user velocity type and playback on.
TEST_F(NotesTests, a_new_note_has_one_default_play_event_and_no_spelling)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    ASSERT_EQ(n->playEvents().size(), 1u);
    EXPECT_EQ(n->playEvents()[0], (NoteEvent { 0, 0, 1000 }));
    EXPECT_EQ(n->tpc1(), -9);
    EXPECT_EQ(n->tpc2(), -9);
    EXPECT_EQ(n->storedLine(), Note::kInvalidLine);
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_NORMAL);
    EXPECT_EQ(n->veloType(), VeloType::USER_VAL);
    EXPECT_TRUE(n->play());
}

// A pitch above the MIDI range of 0..127 is clamped to 127, and both missing spellings are filled
// from it: 127 mod 12 is 7, the pitch class of G, hence tpc 15.
TEST_F(NotesTests, reading_repairs_pitch_and_fills_both_spellings)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 130);
    n->setupAfterRead(Fraction(0, 1), false);
    EXPECT_EQ(n->pitch(), 127);
    EXPECT_EQ(n->tpc1(), 15);   // G
    EXPECT_EQ(n->tpc2(), 15);

    // A spelling a semitone off moves the pitch, not the spelling.
    Note* off = addNote(c, 61, 14);   // C spelled, C sharp stored
    // tpc 14 spells C, pitch class 0, but the stored 61 has class 1; the reader trusts the
    // spelling and lowers the pitch by the semitone to 60.
    off->setupAfterRead(Fraction(0, 1), false);
    EXPECT_EQ(off->pitch(), 60);
    EXPECT_EQ(off->tpc1(), 14);

    // Pasted notes are taken as they are.
    Note* pasted = addNote(c, 61, 14);
    // With the paste flag set, the same mismatch of 61 and tpc 14 is left alone.
    pasted->setupAfterRead(Fraction(0, 1), true);
    EXPECT_EQ(pasted->pitch(), 61);
}

TEST_F(NotesTests, a_transposing_instrument_gets_its_written_spelling_and_keeps_low_octaves)
{
    // A B flat instrument: written a major second above the sounding pitch.
    score->parts()[0]->instrument()->setTranspose(Interval(-1, -2));
    Chord* c = makeChord();
    Note* n = addNote(c, 58);   // B flat sounding
    n->setTpc1(12);
    n->setTpc2(-9);
    // tpc2 is missing, so it is filled from tpc1 through the transposition: B flat at 12 moves two
    // steps along the line of fifths to C at 14, a major second up, while the sounding pitch 58
    // stays.
    n->setupAfterRead(Fraction(0, 1), false);
    EXPECT_EQ(n->tpc2(), 14);   // C written
    EXPECT_EQ(n->pitch(), 58);

    // Below the written C of octave 0 the written pitch goes negative; the remainder must
    // not push the note an octave.
    Note* low = addNote(c, 1);   // C sharp 0 sounding, written D sharp -1
    // Here both spellings are given and consistent with the interval, so reading must change
    // neither the pitch 1 nor tpc2 23.
    low->setTpc1(21);
    low->setTpc2(23);
    low->setupAfterRead(Fraction(0, 1), false);
    EXPECT_EQ(low->pitch(), 1);
    EXPECT_EQ(low->tpc2(), 23);
}

TEST_F(NotesTests, a_default_coloured_note_on_a_text_style_tablature_takes_the_fret_colour)
{
    // Presets are initialised before StaffType::preset is read in the loop.
    StaffType::initStaffTypes(orva::Color::BLACK);
    score->style().set(Sid::tabFretNumberColor, PropertyValue(orva::Color::RED));
    // plain is read from a freshly made chord rather than written out, so the cases compare
    // against whatever default colour new items get.
    const orva::Color plain = makeChord()->color();   // what a new item gets
    const orva::Color blue(0, 0, 255);
    const orva::Color green(0, 128, 0);
    struct Case {
        const char* label;
        StaffTypes preset;
        bool fretTextStyle;
        orva::Color before;
        bool paste;
        orva::Color after;
    };
    const Case cases[] = {
        { "tablature with fret text style", StaffTypes::TAB_6COMMON, true, plain, false, orva::Color::RED },
        { "the same when pasted", StaffTypes::TAB_6COMMON, true, plain, true, orva::Color::RED },
        { "a colour of the user's stays", StaffTypes::TAB_6COMMON, true, blue, false, blue },
        { "tablature with its own fret font", StaffTypes::TAB_6COMMON, false, plain, false, plain },
        { "a pitched staff", StaffTypes::STANDARD, true, plain, false, plain },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Dereferencing the preset copies it, so changing the fret setting alters only this case's
        // staff type, not the preset later cases start from.
        StaffType type = *StaffType::preset(c.preset);
        type.setFretUseTextStyle(c.fretTextStyle);
        score->staff(0)->setStaffType(Fraction(0, 1), type);

        Note* n = addNote(makeChord(), 60, 14);
        n->setColor(c.before);
        // Only a note still at the plain colour on a tablature that draws frets in the text style
        // takes the fret colour, with or without the paste flag.
        n->setupAfterRead(Fraction(0, 1), c.paste);
        EXPECT_EQ(n->color(), c.after);
        // The fret colour is the note's default there, so the writer leaves it out.
        const bool takesFretColour = c.preset != StaffTypes::STANDARD && c.fretTextStyle;
        // The default follows the staff, not the colour the note holds: in the blue case the
        // default is red while the note stays blue, so a writer that leaves out defaults still
        // writes the blue.
        EXPECT_EQ(n->propertyDefault(Pid::COLOR).value<orva::Color>(), takesFretColour ? orva::Color::RED : plain);

        // A new fret colour in the style reaches the note.
        score->style().set(Sid::tabFretNumberColor, PropertyValue(green));
        // styleChanged makes the note re-read its styled colour: a note at the fret default turns
        // green, while the blue note and the plain notes on other staves keep their colour.
        n->styleChanged();
        EXPECT_EQ(n->color(), takesFretColour ? green : c.after);
        // Put back to red so the next case starts from the same style.
        score->style().set(Sid::tabFretNumberColor, PropertyValue(orva::Color::RED));
    }
}

TEST_F(NotesTests, octave_counts_the_spelled_letter_not_the_sounding_pitch)
{
    // Concert pitch is set so the spelling in use is tpc1, the one each addNote gives.
    score->style().set(Sid::concertPitch, true);
    Chord* c = makeChord();
    // The octave counts the letter written: B sharp 3 at tpc 26 sounds as 60 but reports 3, and C
    // flat at tpc 7 sounds as 59 but reports 4.
    EXPECT_EQ(addNote(c, 60, 14)->octave(), 4);   // C4
    EXPECT_EQ(addNote(c, 60, 26)->octave(), 3);   // B sharp 3 sounds as C4
    EXPECT_EQ(addNote(c, 59, 7)->octave(), 4);    // C flat 4 sounds as B3
}

TEST_F(NotesTests, line_follows_spelling_and_clef)
{
    score->style().set(Sid::concertPitch, true);
    Chord* c = makeChord();
    Note* middleC = addNote(c, 60, 14);
    // Lines count down in steps from the top line of the treble staff: F5 is 0, E5 1, D5 2, C5 3,
    // B4 4, A4 5, G4 6, F4 7, E4 8, D4 9, C4 10.
    middleC->updateLine();
    EXPECT_EQ(middleC->line(), 10);   // first ledger line below the treble staff
    Note* topF = addNote(c, 77, 13);
    topF->updateLine();
    EXPECT_EQ(topF->line(), 0);
    Note* bSharp = addNote(c, 60, 26);
    bSharp->updateLine();
    EXPECT_EQ(bSharp->line(), 11);   // a step below C
    bSharp->setFixed(true);
    bSharp->setFixedLine(4);
    EXPECT_EQ(bSharp->line(), 4);
}

TEST_F(NotesTests, every_head_row_gives_its_glyphs_for_both_stem_directions)
{
    using tes::engraving::tests::kExpectedHeadRows;
    // The row count is checked first so a row dropped from or added to the expected table fails
    // here instead of going unchecked.
    ASSERT_EQ(std::size(kExpectedHeadRows), 74u);
    const NoteHeadType types[] = { NoteHeadType::HEAD_WHOLE, NoteHeadType::HEAD_HALF, NoteHeadType::HEAD_QUARTER,
                                   NoteHeadType::HEAD_BREVIS };
    for (const auto& row : kExpectedHeadRows) {
        // The group is found by its file token, so a row in the wrong place fails here.
        const NoteHeadGroup group = TConv::fromXml(orva::AsciiStringView(row.group), NoteHeadGroup(-1));
        ASSERT_NE(int(group), -1) << row.group;
        // The types array lists whole, half, quarter and breve, matching the order of the down and
        // up columns in each row; the first noteHead argument is 0 for the down column and 1 for
        // the up column.
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(SymNames::nameForSymId(Note::noteHead(0, group, types[t])).ascii(), std::string(row.down[t]))
                << row.group << " down " << t;
            EXPECT_EQ(SymNames::nameForSymId(Note::noteHead(1, group, types[t])).ascii(), std::string(row.up[t]))
                << row.group << " up " << t;
        }
    }
}

TEST_F(NotesTests, head_indices_from_files_outside_the_table_fall_back_to_normal_and_auto)
{
    // Group values outside the table, here 80 and -3, are drawn as the normal head of the
    // requested type, and head type 9 falls back as the test name says, giving the black cross.
    EXPECT_EQ(Note::noteHead(0, NoteHeadGroup(80), NoteHeadType::HEAD_HALF), SymId::noteheadHalf);
    EXPECT_EQ(Note::noteHead(0, NoteHeadGroup(-3), NoteHeadType::HEAD_WHOLE), SymId::noteheadWhole);
    EXPECT_EQ(Note::noteHead(1, NoteHeadGroup::HEAD_CROSS, NoteHeadType(9)), SymId::noteheadXBlack);

    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    // The setters repair values as they are stored: group 99 becomes normal, and head type 7
    // becomes auto while setProperty still reports success.
    n->setHeadGroup(NoteHeadGroup(99));
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_NORMAL);
    EXPECT_TRUE(n->setProperty(Pid::HEAD_TYPE, 7));
    EXPECT_EQ(n->headType(), NoteHeadType::HEAD_AUTO);
}

TEST_F(NotesTests, head_schemes_pick_the_group_from_the_spelling)
{
    using G = NoteHeadGroup;
    using S = NoteHeadScheme;
    const NoteHeadType half = NoteHeadType::HEAD_HALF;
    const NoteHeadType quarter = NoteHeadType::HEAD_QUARTER;
    const struct {
        int up;
        G group;
        NoteHeadType type;
        int tpc;
        Key key;
        S scheme;
        SymId sym;
    } cases[] = {
        { 1, G::HEAD_FA, half, 14, Key::C, S::HEAD_NORMAL, SymId::noteShapeTriangleLeftWhite },
        { 0, G::HEAD_FA, half, 14, Key::C, S::HEAD_NORMAL, SymId::noteShapeTriangleRightWhite },
        { 0, G::HEAD_NORMAL, quarter, 12, Key::C, S::HEAD_PITCHNAME_GERMAN, SymId::noteBBlack },
        { 0, G::HEAD_NORMAL, quarter, 19, Key::C, S::HEAD_PITCHNAME_GERMAN, SymId::noteHBlack },
        { 0, G::HEAD_NORMAL, quarter, 12, Key::C, S::HEAD_PITCHNAME, SymId::noteBFlatBlack },
        { 0, G::HEAD_NORMAL, quarter, 20, Key::C, S::HEAD_PITCHNAME_NO_ACC, SymId::noteFBlack },
        { 0, G::HEAD_NORMAL, quarter, 26, Key::C, S::HEAD_PITCHNAME_GERMAN, SymId::noteHSharpBlack },
        { 0, G::HEAD_NORMAL, quarter, 13, Key::C, S::HEAD_SOLFEGE_FIXED, SymId::noteFaBlack },
        { 0, G::HEAD_NORMAL, quarter, 20, Key::C, S::HEAD_SOLFEGE_FIXED, SymId::noteFaBlack },
        { 0, G::HEAD_NORMAL, quarter, 6, Key::C, S::HEAD_SOLFEGE_FIXED, SymId::noteFaBlack },
        { 0, G::HEAD_NORMAL, quarter, 15, Key::G, S::HEAD_SOLFEGE, SymId::noteDoBlack },
        { 0, G::HEAD_NORMAL, quarter, 20, Key::G, S::HEAD_SOLFEGE, SymId::noteTiBlack },
        { 0, G::HEAD_NORMAL, quarter, 13, Key::G, S::HEAD_SOLFEGE, SymId::noteTeBlack },
        { 0, G::HEAD_NORMAL, quarter, 19, Key::C, S::HEAD_SHAPE_NOTE_4, SymId::noteShapeDiamondBlack },
        { 0, G::HEAD_NORMAL, quarter, 14, Key::C, S::HEAD_SHAPE_NOTE_7_FUNK, SymId::noteShapeMoonLeftBlack },
        { 0, G::HEAD_NORMAL, quarter, 16, Key::C, S::HEAD_SHAPE_NOTE_7_WALKER, SymId::noteShapeQuarterMoonBlack },
        { 0, G::HEAD_NORMAL, quarter, 2, Key::C, S::HEAD_PITCHNAME, SymId::noteheadBlack },   // double flat keeps
    };
    // Each row reads: stem up flag, group, head type, spelling, key, scheme and the glyph
    // expected. Fa heads differ by stem direction; the German scheme gives B for the tpc 12
    // spelling and H for 19; fixed solfège ignores accidentals, so tpc 13, 20 and 6 all give Fa;
    // movable solfège in G gives Do on 15, Ti on 20 and Te on 13. The last row keeps the normal
    // black head for a double flat under the pitch name scheme.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(Note::noteHead(c.up, c.group, c.type, c.tpc, c.key, c.scheme), c.sym) << "case " << i;
    }
}

TEST_F(NotesTests, a_name_head_without_a_breve_glyph_falls_back_to_the_normal_breve)
{
    // Concert pitch makes tpc 14, C, the spelling the do name is taken from.
    score->style().set(Sid::concertPitch, true);
    Chord* c = makeChord(DurationType::V_BREVE);
    Note* n = addNote(c, 60, 14);
    n->setHeadGroup(NoteHeadGroup::HEAD_DO_NAME);
    tes::engraving::testing::DebugLogRecorder log;
    // Do names have no breve glyph, so the normal double whole is drawn and the recorder catches
    // the "invalid notehead" message.
    EXPECT_EQ(n->noteHead(), SymId::noteheadDoubleWhole);
    EXPECT_TRUE(log.contains("invalid notehead"));

    // The head is worked out from the chord's current duration on each call, so a half now gives
    // the half do glyph.
    c->setDurationType(DurationType::V_HALF);
    EXPECT_EQ(n->noteHead(), SymId::noteDoHalf);
}

// A drum set may give a drum glyphs of its own; a custom head on a percussion staff shows them,
// one per head type, and anywhere else it is a normal head.
TEST_F(NotesTests, a_custom_head_on_a_percussion_staff_takes_the_drum_sets_glyph)
{
    // The default drumset is copied so editing pitch 42 changes only this local set. The custom
    // glyph list follows the order whole, half, quarter, breve, as the asserts below show.
    Drumset ds(defaultDrumset());
    DrumInstrument* drum = ds.drumForEdit(42);
    ASSERT_NE(drum, nullptr);
    drum->notehead = NoteHeadGroup::HEAD_CUSTOM;
    drum->noteheads = { SymId::noteheadCircleXWhole, SymId::noteheadCircleXHalf, SymId::noteheadCircleX,
                        SymId::noteheadCircleXDoubleWhole };

    Chord* c = makeChord(DurationType::V_HALF);
    Note* n = addNote(c, 42);
    // The note carries the custom group itself; the drum set's glyphs apply only once the staff is
    // percussion and a drum set is reached.
    n->setHeadGroup(NoteHeadGroup::HEAD_CUSTOM);

    // On a pitched staff the custom group has no glyphs of its own.
    EXPECT_EQ(n->noteHead(), SymId::noteheadHalf);

    // The staff type at tick 0 is changed in place to the percussion group.
    score->staff(0)->staffType(Fraction(0, 1))->setGroup(StaffGroup::PERCUSSION);
    {
        // A percussion staff whose instrument has no drum set draws the normal head.
        tes::engraving::testing::DebugLogRecorder log;
        // Without a drum set on the instrument the normal half head is drawn and "no drumset" is
        // logged.
        EXPECT_EQ(n->noteHead(), SymId::noteheadHalf);
        EXPECT_TRUE(log.contains("no drumset"));
    }
    score->parts().front()->instrument()->setDrumset(&ds);
    // With the drum set in place, a half from the chord picks the second glyph of the list.
    EXPECT_EQ(n->noteHead(), SymId::noteheadCircleXHalf);
    c->setDurationType(DurationType::V_QUARTER);
    EXPECT_EQ(n->noteHead(), SymId::noteheadCircleX);
    // An explicit head type overrides the chord's quarter and selects the first glyph, the whole.
    n->setHeadType(NoteHeadType::HEAD_WHOLE);
    EXPECT_EQ(n->noteHead(), SymId::noteheadCircleXWhole);
}

TEST_F(NotesTests, head_scheme_out_of_range_is_stored_as_auto)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    n->setHeadScheme(NoteHeadScheme::HEAD_SOLFEGE);
    EXPECT_EQ(n->headScheme(), NoteHeadScheme::HEAD_SOLFEGE);
    // 11 lies outside the scheme values, so the setter stores auto instead.
    n->setHeadScheme(NoteHeadScheme(11));
    EXPECT_EQ(n->headScheme(), NoteHeadScheme::HEAD_AUTO);
}

TEST_F(NotesTests, palette_heads_map_back_to_their_groups)
{
    // The reverse lookup maps a palette glyph to its group, and a glyph that is no notehead, a
    // quarter rest, gives -1.
    EXPECT_EQ(NoteHead::headGroupForSymbol(SymId::noteheadXHalf), NoteHeadGroup::HEAD_CROSS);
    EXPECT_EQ(NoteHead::headGroupForSymbol(SymId::noteShapeTriangleRightWhite), NoteHeadGroup::HEAD_FA);
    EXPECT_EQ(NoteHead::headGroupForSymbol(SymId::noteheadDoubleWholeSquare), NoteHeadGroup::HEAD_BREVIS_ALT);
    EXPECT_EQ(int(NoteHead::headGroupForSymbol(SymId::restQuarter)), -1);
}

TEST_F(NotesTests, setting_dead_twice_toggles_the_cross_head_on_a_pitched_staff)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    // Setting DEAD to true does not set a flag: each call toggles between the cross and the normal
    // head.
    n->setProperty(Pid::DEAD, true);
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_CROSS);
    n->setProperty(Pid::DEAD, true);
    EXPECT_EQ(n->headGroup(), NoteHeadGroup::HEAD_NORMAL);

    // deadNote follows the head group, so choosing the cross through HEAD marks the note dead and
    // a diamond clears it.
    n->setProperty(Pid::HEAD, NoteHeadGroup::HEAD_CROSS);
    EXPECT_TRUE(n->deadNote());
    n->setProperty(Pid::HEAD, NoteHeadGroup::HEAD_DIAMOND);
    EXPECT_FALSE(n->deadNote());
}

TEST_F(NotesTests, velocity_is_the_user_value_or_an_offset_clamped_to_the_midi_range)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    const struct {
        VeloType type;
        int user;
        int in;
        int out;
    } cases[] = {
        { VeloType::OFFSET_VAL, 25, 80, 100 },
        { VeloType::USER_VAL, 0, 80, 1 },
        { VeloType::USER_VAL, 90, 10, 90 },
        { VeloType::OFFSET_VAL, 100, 100, 127 },
        { VeloType::OFFSET_VAL, -100, 50, 1 },
    };
    // Offset cases scale the input by a percentage: 80 with +25 gives 80 × 125 / 100 = 100, 100
    // with +100 gives 200, clamped to 127, and 50 with -100 gives 0, clamped to 1. User cases
    // replace the input, with 0 raised to 1 and 90 kept.
    for (const auto& k : cases) {
        n->setVeloType(k.type);
        n->setUserVelocity(k.user);
        EXPECT_EQ(n->customizeVelocity(k.in), k.out) << k.user << " " << k.in;
    }
}

TEST_F(NotesTests, any_dot_removed_takes_the_last_and_an_empty_list_stays_empty)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    std::vector<NoteDot*> dots;
    for (int i = 0; i < 3; ++i) {
        dots.push_back(Factory::createNoteDot(n));
        n->add(dots.back());
    }
    // Whichever dot is passed, the last one is taken: removing dots[0] leaves dots[0] and dots[1]
    // in the list.
    n->remove(dots[0]);
    EXPECT_EQ(n->dots(), (std::vector<NoteDot*> { dots[0], dots[1] }));
    // The note no longer lists dots[2], so the test frees it.
    delete dots[2];   // what an undo command would own

    Note* bare = addNote(c, 62);
    NoteDot* stray = Factory::createNoteDot(bare);
    // Removing from an empty list leaves it empty, and the stray dot never joined the note, so the
    // test frees it.
    bare->remove(stray);
    EXPECT_TRUE(bare->dots().empty());
    delete stray;
}

TEST_F(NotesTests, dots_follow_the_chord_value)
{
    Chord* c = makeChord();
    c->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 2 }));
    Note* n = addNote(c, 60);
    n->setDotRelativeLine(0);
    EXPECT_EQ(n->dotsCount(), 2u);
    EXPECT_TRUE(n->dotIsUp());
    n->setUserDotPosition(DirectionV::DOWN);
    EXPECT_FALSE(n->dotIsUp());
    c->setDurationType(TDuration(DurationTypeWithDots { DurationType::V_QUARTER, 1 }));
    // Outside an action the removed dot is freed at once.
    n->setDotRelativeLine(0);
    EXPECT_EQ(n->dotsCount(), 1u);
}

TEST_F(NotesTests, tie_chains_are_walked_both_ways_and_a_loop_ends_the_walk)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Chord* c3 = makeChord();
    Note* first = addNote(c1, 60);
    Note* middle = addNote(c2, 60);
    Note* last = addNote(c3, 60);
    tie(first, middle);
    tie(middle, last);

    // The chain first to middle to last is walked both ways, and from the middle tiedNotes lists
    // the whole chain in order.
    EXPECT_EQ(last->firstTiedNote(), first);
    EXPECT_EQ(first->lastTiedNote(), last);
    EXPECT_EQ(middle->tiedNotes(), (std::vector<Note*> { first, middle, last }));
    EXPECT_EQ(middle->tieBackNonPartial(), first->tieFor());

    // A bad file closes the chain into a circle: every walk still ends.
    Tie* back = tie(last, first);
    // Tying last back to first closes a circle; tiedNotes still stops at three notes, and both end
    // walks return a note.
    EXPECT_EQ(first->tiedNotes().size(), 3u);
    EXPECT_NE(last->lastTiedNote(), nullptr);
    EXPECT_NE(first->firstTiedNote(), nullptr);
    // The closing tie is taken off before it is deleted, so the chain is left open again for
    // TearDown.
    last->remove(back);
    delete back;
}

TEST_F(NotesTests, a_quarter_tied_to_an_eighth_plays_720_ticks)
{
    // The measure is placed under the dummy system and appended so both chords get tick positions;
    // the eighth starts at 1/4, where the quarter ends.
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    m->setTick(Fraction(0, 1));
    m->setTicks(Fraction(4, 4));
    score->measures()->append(m);
    Segment* s1 = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* c1 = Factory::createChord(s1);
    c1->setTrack(0);
    c1->setTicks(Fraction(1, 4));
    c1->setDurationType(DurationType::V_QUARTER);
    s1->add(c1);
    Segment* s2 = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Chord* c2 = Factory::createChord(s2);
    c2->setTrack(0);
    c2->setTicks(Fraction(1, 8));
    c2->setDurationType(DurationType::V_EIGHTH);
    s2->add(c2);
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 60);
    // A quarter plays 480 ticks alone; tied to the eighth both notes report 480 + 240 = 720.
    EXPECT_EQ(a->playTicks(), 480);
    tie(a, b);
    EXPECT_EQ(a->playTicks(), 720);
    EXPECT_EQ(b->playTicks(), 720);
    EXPECT_EQ(c1->nextTiedChord(), c2);
    // Passing true walks backwards, so the eighth reports the quarter.
    EXPECT_EQ(c2->nextTiedChord(true), c1);
    // The end tick includes the tied eighth: 1/4 + 1/8 = 3/8.
    EXPECT_EQ(c1->endTickIncludingTied(), Fraction(3, 8));
    EXPECT_TRUE(c1->allNotesTiedToNext());
    // A next chord with another note count is not tied-next when sizes must match.
    addNote(c2, 64);
    // With two notes in c2 against one in c1, the tied-next test fails when the second argument
    // asks for equal note counts and passes when it does not.
    EXPECT_EQ(c1->nextTiedChord(false, true), nullptr);
    EXPECT_EQ(c1->nextTiedChord(false, false), c2);
}

TEST_F(NotesTests, deleting_a_tied_note_leaves_no_dangling_tie_in_its_neighbour)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 60);
    tie(a, b);
    ASSERT_NE(b->tieBack(), nullptr);
    // The note is taken out of its chord first, then deleted; b's tieBack must be cleared by that
    // deletion.
    c1->remove(a);
    delete a;   // deletes its outgoing tie
    EXPECT_EQ(b->tieBack(), nullptr);
}

TEST_F(NotesTests, a_copy_keeps_spelling_and_head_and_its_plain_tie_dangles)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 61, 21);
    a->setHeadGroup(NoteHeadGroup::HEAD_DIAMOND);
    a->setUserVelocity(12);
    Note* b = addNote(c2, 61, 21);
    tie(a, b);

    // The clone keeps pitch, spelling, head group and user velocity.
    std::unique_ptr<Note> copy(a->clone());
    EXPECT_EQ(copy->pitch(), 61);
    EXPECT_EQ(copy->tpc1(), 21);
    EXPECT_EQ(copy->headGroup(), NoteHeadGroup::HEAD_DIAMOND);
    EXPECT_EQ(copy->userVelocity(), 12);
    ASSERT_NE(copy->tieFor(), nullptr);
    // The tie is cloned as a new object that starts at the copy and has no end note, while b still
    // points to the original tie.
    EXPECT_NE(copy->tieFor(), a->tieFor());
    EXPECT_EQ(copy->tieFor()->startNote(), copy.get());
    EXPECT_EQ(copy->tieFor()->endNote(), nullptr);
    EXPECT_EQ(b->tieBack(), a->tieFor());
}

// A tablature whose type shows no fingering has no place for one: a copy made there (a part's
// linked tablature, a pasted note) leaves the fingering out and keeps the other marks.
TEST_F(NotesTests, a_copy_on_a_tablature_that_hides_fingering_leaves_the_fingering_out)
{
    // Presets are initialised before StaffType::preset is read in the loop.
    StaffType::initStaffTypes(orva::Color::BLACK);
    for (const bool shown : { false, true }) {
        SCOPED_TRACE(shown ? "fingering shown" : "fingering hidden");
        StaffType type = *StaffType::preset(StaffTypes::TAB_6COMMON);
        type.setShowTabFingering(shown);
        score->staff(0)->setStaffType(Fraction(0, 1), type);

        Note* n = addNote(makeChord(), 60, 14);
        Fingering* f = Factory::createFingering(n);
        f->setXmlText(u"1");
        n->add(f);
        Text* t = Factory::createText(n);
        n->add(t);

        std::unique_ptr<Note> copy(n->clone());
        size_t fingerings = 0;
        size_t texts = 0;
        // Children are counted by type so the check ignores their order in el().
        for (const EngravingItem* e : copy->el()) {
            fingerings += e->type() == ElementType::FINGERING;
            texts += e->type() == ElementType::TEXT;
        }
        EXPECT_EQ(fingerings, shown ? 1u : 0u);
        EXPECT_EQ(texts, 1u);
    }
}

// Moving a note to another voice takes the ends of its ties and lines with it.
TEST_F(NotesTests, a_note_moved_to_another_track_takes_its_incoming_tie_and_lines_along)
{
    // a is tied into b, and a glissando runs from b to c; c also carries a laissez vibrer.
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Chord* c3 = makeChord();
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 60);
    Note* c = addNote(c3, 62);
    Tie* in = tie(a, b);
    std::unique_ptr<Glissando> gliss(Factory::createGlissando(a));
    gliss->setStartElement(b);
    gliss->setEndElement(c);
    gliss->setTrack(0);
    gliss->setTrack2(0);
    b->spannerFor().push_back(gliss.get());
    c->spannerBack().push_back(gliss.get());
    LaissezVib* lv = Factory::createLaissezVib(c);
    c->add(lv);

    // The incoming tie keeps the track of its start at a and moves only its end track to 1, while
    // the glissando starting at b moves its start track.
    b->setTrack(1);
    EXPECT_EQ(in->track(), 0u) << "the tie starts where it started";
    EXPECT_EQ(in->track2(), 1u);
    EXPECT_EQ(gliss->track(), 1u);

    // Moving the end note moves the glissando's end track, and the laissez vibrer attached to c
    // goes along.
    c->setTrack(2);
    EXPECT_EQ(gliss->track2(), 2u);
    EXPECT_EQ(lv->track(), 2u);
    // The spanner lists are emptied before gliss is destroyed at the end of scope, so the notes
    // hold no pointer to it.
    b->spannerFor().clear();
    c->spannerBack().clear();
}

// A full tie that replaces an incoming partial tie (a tie into the note after a repeat)
// realises the same jump point.
TEST_F(NotesTests, a_tie_added_to_a_note_takes_over_the_jump_point_of_its_incoming_partial_tie)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 60);
    PartialTie* incoming = Factory::createPartialTie(b);
    incoming->setEndNote(b);
    b->add(incoming);
    ASSERT_EQ(b->incomingPartialTie(), incoming);
    // The assert below shows that building the jump point with b links it to b's incoming partial
    // tie.
    TieJumpPoint jp(b, true, 0, false);
    ASSERT_EQ(incoming->jumpPoint(), &jp);

    // The full tie replaces the partial one as b's tieBack and takes over the jump point, leaving
    // the partial tie with none.
    Tie* t = tie(a, b);
    EXPECT_EQ(b->tieBack(), t);
    EXPECT_EQ(t->jumpPoint(), &jp);
    EXPECT_EQ(incoming->jumpPoint(), nullptr);

    // Connected again, as undo does when a note comes back, the tie takes it once more.
    b->setTieBack(incoming);
    // Putting the partial tie back, as undo does, hands the jump point back to it, and
    // connectTiedNotes from a then moves it to the full tie once more.
    ASSERT_EQ(incoming->jumpPoint(), &jp);
    a->connectTiedNotes();
    EXPECT_EQ(b->tieBack(), t);
    EXPECT_EQ(t->jumpPoint(), &jp);
    EXPECT_EQ(incoming->jumpPoint(), nullptr);
    // The jump point is detached before jp goes out of scope; the partial tie is no longer b's
    // tieBack, so the test deletes it.
    t->setJumpPoint(nullptr);
    delete incoming;
}

TEST_F(NotesTests, layout_refresh_puts_notes_on_their_lines_and_keeps_them_sorted)
{
    score->style().set(Sid::concertPitch, true);
    Chord* c = makeChord();
    Note* e = addNote(c, 64, 18);
    Note* cNat = addNote(c, 60, 14);
    AccidentalState as;
    // The notes were added E first; the refresh sorts them upwards and sets their lines, C4 at 10
    // and E4 at 8.
    c->cmdUpdateNotes(&as, 0);
    EXPECT_EQ(c->notes(), (std::vector<Note*> { cNat, e }));
    EXPECT_EQ(cNat->line(), 10);
    EXPECT_EQ(e->line(), 8);

    // The state keeps the alteration met for the step: a later C sharp differs from it.
    Chord* next = makeChord();
    // The same state is passed on to the next chord, so what it recorded for the first chord is
    // still there.
    Note* cSharp = addNote(next, 61, 21);
    next->cmdUpdateNotes(&as, 0);
    EXPECT_EQ(cSharp->line(), 10);
    // The value read back is 1, the alteration of the C sharp now held for that step.
    EXPECT_EQ(int(as.accidentalVal(35)), 1);
}

TEST_F(NotesTests, spellings_of_a_transposing_instrument_go_both_ways)
{
    score->parts()[0]->instrument()->setTranspose(Interval(-1, -2));
    Chord* c = makeChord();
    Note* n = addNote(c, 58);
    // Interval(-1, -2) gives a transposition of -2 semitones: the written pitch is the sounding
    // one plus 2.
    EXPECT_EQ(n->transposition(), -2);
    EXPECT_EQ(n->tpc1default(58), 12);   // B flat sounding
    EXPECT_EQ(n->tpc2default(58), 14);   // C written
    n->setTpc1(12);
    n->setTpc2(14);
    // Outside concert pitch the shown spelling is the written tpc2, the playing one is tpc1, and
    // epitch is 58 + 2 = 60; transposeTpc goes from written 14 to sounding 12.
    EXPECT_EQ(n->tpc(), 14);
    EXPECT_EQ(n->playingTpc(), 12);
    EXPECT_EQ(n->epitch(), 60);
    EXPECT_EQ(n->transposeTpc(14), 12);
    // In concert pitch the shown spelling becomes the sounding one, transposeTpc turns the other
    // way, and epitch equals the pitch.
    score->style().set(Sid::concertPitch, true);
    EXPECT_EQ(n->tpc(), 12);
    EXPECT_EQ(n->transposeTpc(12), 14);
    EXPECT_EQ(n->epitch(), 58);
}

TEST_F(NotesTests, play_event_offsets_and_slides_are_recorded)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    n->setOnTimeOffset(100);
    n->setOffTimeOffset(900);
    EXPECT_EQ(n->playEvents()[0].ontime, 100);
    // The length is off minus on: 900 - 100 = 800.
    EXPECT_EQ(n->playEvents()[0].len, 800);
    // Editing the offsets marks the chord's play events as the user's.
    EXPECT_EQ(c->playEventType(), PlayEventType::User);

    // 2 sets the slide to the note and 4 the slide from it; 7 is not a slide kind, so neither
    // value changes.
    n->attachSlide(2);
    n->attachSlide(4);
    n->attachSlide(7);   // not a slide: nothing changes
    EXPECT_EQ(n->slideToType(), 2);
    EXPECT_EQ(n->slideFromType(), 4);
}

TEST_F(NotesTests, a_note_knows_another_in_its_column_above_or_below)
{
    Chord* c = makeChord();
    Note* low = addNote(c, 60);
    low->setLine(10);
    Note* high = addNote(c, 64);
    high->setLine(8);
    // The high note sits two lines above the low one in the same column, so only the low note,
    // looking up, finds another note.
    EXPECT_TRUE(low->hasAnotherStraightAboveOrBelow(true));
    EXPECT_FALSE(low->hasAnotherStraightAboveOrBelow(false));   // the bottom note
    EXPECT_FALSE(high->hasAnotherStraightAboveOrBelow(true));   // the top note
    // Moving the upper note a spatium sideways takes it out of the low note's column.
    high->mutldata()->setPosX(low->spatium());   // moved to the other side of the stem
    EXPECT_FALSE(low->hasAnotherStraightAboveOrBelow(true));
}

TEST_F(NotesTests, parentheses_on_one_side_only_are_refused_for_a_note)
{
    Chord* c = makeChord();
    Note* n = addNote(c, 60);
    n->setProperty(Pid::PARENTHESES, ParenthesesMode::BOTH);
    EXPECT_TRUE(n->hasHeadParentheses());
    tes::engraving::testing::DebugLogRecorder log;
    // A single side is refused with a logged message, and the mode ends as NONE, so the
    // parentheses set before are gone as well.
    n->setProperty(Pid::PARENTHESES, ParenthesesMode::LEFT);
    EXPECT_TRUE(log.contains("Notes cannot set left & right parens individually"));
    EXPECT_FALSE(n->hasHeadParentheses());
    EXPECT_EQ(n->getProperty(Pid::PARENTHESES).value<ParenthesesMode>(), ParenthesesMode::NONE);
}

TEST_F(NotesTests, layout_refresh_drops_the_automatic_sign_of_a_note_tied_from_the_same_spelling)
{
    score->style().set(Sid::concertPitch, true);
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 61, 21);   // C sharp
    Note* b = addNote(c2, 61, 21);
    tie(a, b);
    // The sign is added by hand to the tied note and the assert confirms b holds it.
    Accidental* sign = Factory::createAccidental(b);
    sign->setAccidentalType(AccidentalType::SHARP);
    b->add(sign);
    ASSERT_EQ(b->accidental(), sign);

    // A fresh state, as after a bar line: the tie carries the sharp over.
    AccidentalState as;
    // The refresh finds b tied from a note with the same spelling and removes the sign.
    c2->cmdUpdateNotes(&as, 0);
    EXPECT_EQ(b->accidental(), nullptr);
}

// The tie kinds a note answers for: each accessor gives only its own kind, and an incoming tie
// that replaces another takes over the jump point the old one realised.
TEST_F(NotesTests, tie_accessors_answer_only_their_own_kind_and_a_new_incoming_tie_takes_the_jump_point)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 60);

    // A plain tie is reported only by tieForNonPartial; the laissez vibrer and partial accessors
    // on both notes give null.
    Tie* plain = tie(a, b);
    EXPECT_EQ(a->tieForNonPartial(), plain);
    EXPECT_EQ(a->laissezVib(), nullptr);
    EXPECT_EQ(a->outgoingPartialTie(), nullptr);
    EXPECT_EQ(b->incomingPartialTie(), nullptr);
    // Both ends are cleared before the tie is deleted, so neither note keeps a pointer to it.
    a->remove(plain);
    b->setTieBack(nullptr);
    delete plain;

    LaissezVib* lv = Factory::createLaissezVib(a);
    // A laissez vibrer stored as the outgoing tie is reported only by laissezVib.
    a->setTieFor(lv);
    EXPECT_EQ(a->laissezVib(), lv);
    EXPECT_EQ(a->tieForNonPartial(), nullptr);
    EXPECT_EQ(a->outgoingPartialTie(), nullptr);
    a->setTieFor(nullptr);
    delete lv;

    PartialTie* incoming = Factory::createPartialTie(b);
    // An incoming partial tie is reported by incomingPartialTie and not by tieBackNonPartial.
    b->setTieBack(incoming);
    EXPECT_EQ(b->incomingPartialTie(), incoming);
    EXPECT_EQ(b->tieBackNonPartial(), nullptr);

    TieJumpPoint jp(b, true, 0, false);
    incoming->setJumpPoint(&jp);
    Tie* replacement = Factory::createTie(a);
    // Setting a new incoming tie moves the jump point of the old one to it, and the jump point
    // then refers to the new tie.
    b->setTieBack(replacement);
    EXPECT_EQ(replacement->jumpPoint(), &jp);
    EXPECT_EQ(incoming->jumpPoint(), nullptr);
    EXPECT_EQ(jp.referringTie(), replacement);
    // The jump point and tieBack are cleared before the ties are deleted and jp goes out of scope.
    replacement->setJumpPoint(nullptr);
    b->setTieBack(nullptr);
    delete replacement;
    delete incoming;
}

// A note's compound notes are its tie chain's ends followed by the other ends of its lines.
TEST_F(NotesTests, compound_notes_list_the_tie_ends_then_the_ends_of_the_note_lines)
{
    Chord* c1 = makeChord();
    Chord* c2 = makeChord();
    Note* a = addNote(c1, 60);
    Note* b = addNote(c2, 62);
    // An untied note is the first and the last note of its own chain, so it is listed twice.
    EXPECT_EQ(a->compoundNotes(), (std::vector<Note*> { a, a }));

    std::unique_ptr<Glissando> gliss(Factory::createGlissando(a));
    gliss->setStartElement(a);
    gliss->setEndElement(b);
    a->spannerFor().push_back(gliss.get());
    b->spannerBack().push_back(gliss.get());
    // After the two chain ends comes the far end of each line: the start note lists the end note,
    // and the end note lists the start.
    EXPECT_EQ(a->compoundNotes(), (std::vector<Note*> { a, a, b }));
    EXPECT_EQ(b->compoundNotes(), (std::vector<Note*> { b, b, a }));
    // The spanner lists are emptied before gliss is destroyed at the end of scope.
    a->spannerFor().clear();
    b->spannerBack().clear();
}

// On tablature a note tied from a bent note continues the bend (string and fret follow it);
// a slight bend or a dip is no bend to continue.
TEST_F(NotesTests, a_note_tied_from_a_bend_continues_it_unless_it_is_a_slight_bend_or_dip)
{
    // Each case pairs a bend kind with whether a note tied after it continues the bend.
    struct Case {
        GuitarBendType type;
        bool continues;
    };
    const Case cases[] = {
        { GuitarBendType::BEND, true },
        { GuitarBendType::DIVE, true },
        { GuitarBendType::SLIGHT_BEND, false },
        { GuitarBendType::DIP, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Chord* c0 = makeChord();
        Chord* c1 = makeChord();
        Chord* c2 = makeChord();
        Note* from = addNote(c0, 60);
        Note* bent = addNote(c1, 62);
        Note* tied = addNote(c2, 62);
        // The fretting is set on the bent note only, so the tied note can show whether it follows.
        bent->setString(2);
        bent->setFret(7);
        std::unique_ptr<GuitarBend> bend(Factory::createGuitarBend(from));
        bend->setBendType(c.type);
        bend->setStartElement(from);
        bend->setEndElement(bent);
        bent->spannerBack().push_back(bend.get());
        Tie* t = tie(bent, tied);

        // Both the bent note and the note tied from it report the continuation, while the start of
        // the bend does not.
        EXPECT_EQ(bent->isContinuationOfBend(), c.continues);
        EXPECT_EQ(tied->isContinuationOfBend(), c.continues);
        EXPECT_FALSE(from->isContinuationOfBend());
        // In all four cases the tied note takes string 2 and fret 7, so here the tie carries the
        // fretting even when the bend is not continued.
        tied->updateFrettingForTiesAndBends();
        EXPECT_EQ(tied->string(), 2);
        EXPECT_EQ(tied->fret(), 7);

        // The spanner list and both tie ends are cleared before the tie and the bend are freed.
        bent->spannerBack().clear();
        bent->remove(t);
        tied->setTieBack(nullptr);
        delete t;
    }
}
