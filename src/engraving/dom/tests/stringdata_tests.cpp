/*
 * Checks how a string table maps pitches to string-and-fret positions and back, with pitch
 * offsets, open strings, the short banjo string, capos, XML round trips and the refretting of
 * whole chords. String index 0 is the last, highest pitch of the array given to the constructor:
 * on the guitar table index 0 is pitch 64 and index 5 is pitch 40. Helpers build a 19-fret guitar
 * and a banjo that goes through set(), and write or read a table as XML text. The staff forms use
 * a real part and staff, and the chord tests share a fixture whose chord sits in a bare segment.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stringdata.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/rendering/score/tests/engravingconfiguration_testsupport.h"

using namespace orva;
using namespace tes::engraving;

namespace {
StringData guitar()
{
    const int pitches[] = { 40, 45, 50, 55, 59, 64 };
    return StringData(19, 6, pitches);
}

StringData banjo()
{
    const int pitches[] = { 67, 50, 55, 59, 62 };
    // Goes through set(); the banjo tests read this table back with 24 frets and a start fret of 5
    // on the short string.
    StringData sd;
    sd.set(StringData(22, 5, pitches));
    return sd;
}

std::string writeText(const StringData& sd)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is destroyed before the buffer's bytes are
        // copied out.
        XmlWriter xml(&buf);
        sd.write(xml);
    }
    return std::string(buf.data().constChar(), buf.data().size());
}

StringData readText(const std::string& text)
{
    XmlReader e(ByteArray(text.data(), text.size()));
    StringData sd;
    // Only the first start element is read; with none at all the default table comes back
    // untouched.
    if (e.readNextStartElement()) {
        sd.read(e);
    }
    return sd;
}
}

TEST(StringDataTests, standard_guitar_converts_pitch_to_highest_playable_string)
{
    const StringData sd = guitar();
    struct Case {
        int pitch;
        int string;
        int fret;
        bool found;
    };
    // 63 is fret 4 on string 1 (pitch 59). 83 is 64 + 19, the last fret of string 0, and 84 is one
    // past it. On failure the outputs are still written: string 0 fret 0 above the range, string 5
    // fret 0 below it.
    const Case cases[] = {
        { 64, 0, 0, true },
        { 63, 1, 4, true },
        { 83, 0, 19, true },
        { 84, 0, 0, false },
        { 40, 5, 0, true },
        { 39, 5, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        int string = -9;
        int fret = -9;
        EXPECT_EQ(sd.convertPitch(c.pitch, 0, &string, &fret), c.found);
        EXPECT_EQ(string, c.string);
        EXPECT_EQ(fret, c.fret);
        if (c.found) {
            EXPECT_EQ(sd.getPitch(string, fret, 0), c.pitch);
        }
    }
}

TEST(StringDataTests, pitch_offset_shifts_the_position)
{
    const StringData sd = guitar();
    int string = -1;
    int fret = -1;
    // An offset of 2 places pitch 62 like 64.
    EXPECT_TRUE(sd.convertPitch(62, 2, &string, &fret));
    EXPECT_EQ(string, 0);
    EXPECT_EQ(fret, 0);
    // fret() applies the offset the same way: 62 + 2 = 64, the open pitch of string 0.
    EXPECT_EQ(sd.fret(62, 0, 2), 0);
}

TEST(StringDataTests, fret_and_pitch_reject_unplayable_positions)
{
    const StringData sd = guitar();
    EXPECT_EQ(sd.fret(60, 5, 0), -1); // 20 frets on a 19-fret neck
    EXPECT_EQ(sd.fret(59, 5, 0), 19);
    EXPECT_EQ(sd.fret(39, 5, 0), -1);
    EXPECT_EQ(sd.fret(60, 6, 0), -1);
    EXPECT_EQ(sd.fret(60, -1, 0), -1);
    EXPECT_EQ(sd.getPitch(6, 0, 0), -1);
    EXPECT_EQ(sd.getPitch(-1, 0, 0), -1);
    // getPitch subtracts the offset: 64 + 3 − 2 = 65.
    EXPECT_EQ(sd.getPitch(0, 3, 2), 65);

    int string = 7;
    int fret = 7;
    // An empty table finds nothing and leaves the outputs as they were, unlike the failing guitar
    // cases above.
    EXPECT_FALSE(StringData().convertPitch(60, 0, &string, &fret));
    EXPECT_EQ(string, 7);
    EXPECT_EQ(StringData().fret(60, 0, 0), -1);
}

TEST(StringDataTests, open_string_plays_only_fret_zero)
{
    // strings[0] is the lowest entry, so the open 38 becomes string index 1 and 50 becomes string
    // index 0.
    std::vector<instrString> strings(2);
    strings[0].pitch = 38;
    strings[0].open = true;
    strings[1].pitch = 50;
    const StringData sd(12, strings);
    // On the open string only its own pitch fits, at fret 0. Pitch 40 is refused, any fret reads
    // back as 38, and the open string is not counted as fretted.
    EXPECT_EQ(sd.fret(38, 1, 0), 0);
    EXPECT_EQ(sd.fret(40, 1, 0), -1);
    EXPECT_EQ(sd.getPitch(1, 5, 0), 38);
    EXPECT_EQ(sd.frettedStrings(), 1);
}

TEST(StringDataTests, five_string_banjo_short_string_starts_at_its_fret)
{
    const StringData sd = banjo();
    // 22 frets go in and 24 come out. stringList()[0] is the short string, pitch 67, which begins
    // at fret 5.
    EXPECT_TRUE(sd.isFiveStringBanjo());
    EXPECT_EQ(sd.frets(), 24);
    EXPECT_EQ(sd.stringList()[0].startFret, 5);

    struct Case {
        int pitch;
        int string;
        int fret;
        bool found;
    };
    // The open short string takes 67 at fret 0. 66 is fret 4 of string 0 (pitch 62), 52 is fret 2
    // of string 3 (pitch 50), and 49 lies below every string.
    const Case cases[] = {
        { 67, 4, 0, true },
        { 66, 0, 4, true },
        { 52, 3, 2, true },
        { 49, 4, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        int string = -9;
        int fret = -9;
        EXPECT_EQ(sd.convertPitch(c.pitch, 0, &string, &fret), c.found);
        EXPECT_EQ(string, c.string);
        EXPECT_EQ(fret, c.fret);
    }
    // Frets on the short string count from the nut: 69 is 2 above 67, plus start fret 5, giving 7.
    // adjustBanjo5thFret adds the same 5 except to fret 0.
    EXPECT_EQ(sd.fret(69, 4, 0), 7);
    EXPECT_EQ(sd.getPitch(4, 7, 0), 69);
    EXPECT_EQ(sd.adjustBanjo5thFret(2), 7);
    EXPECT_EQ(sd.adjustBanjo5thFret(0), 0);
}

TEST(StringDataTests, banjo_short_string_start_fret_follows_its_tuning)
{
    // From 67 to 73 the start fret is the pitch minus 62, the pitch of string 0; 74 falls back to
    // 5.
    const std::pair<int, int> cases[] = { { 67, 5 }, { 68, 6 }, { 69, 7 }, { 73, 11 }, { 74, 5 } };
    for (const auto& [pitch, startFret] : cases) {
        const int pitches[] = { pitch, 50, 55, 59, 62 };
        StringData sd;
        sd.set(StringData(22, 5, pitches));
        EXPECT_EQ(sd.stringList()[0].startFret, startFret) << pitch;
    }
}

TEST(StringDataTests, written_string_data_reads_back_with_open_and_flat_flags)
{
    std::vector<instrString> strings(3);
    strings[0].pitch = 43;
    strings[0].open = true;
    strings[1].pitch = 48;
    strings[1].useFlat = true;
    strings[2].pitch = 55;
    const StringData sd(15, strings);

    // open and useFlat are written as attributes only when set, and reading the text back gives an
    // equal table.
    const std::string text = writeText(sd);
    EXPECT_NE(text.find("<string open=\"1\">43</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string useFlat=\"1\">48</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string>55</string>"), std::string::npos) << text;
    EXPECT_EQ(readText(text), sd);
}

TEST(StringDataTests, reading_replaces_the_table_skips_unknown_children_and_sets_up_a_banjo)
{
    // The bogus child is skipped, the five strings replace the default table, and the banjo setup
    // raises 22 frets to 24.
    const StringData sd = readText(
        "<StringData><frets>22</frets><bogus>1</bogus>"
        "<string>67</string><string>50</string><string>55</string><string>59</string><string>62</string>"
        "</StringData>");
    EXPECT_EQ(sd.strings(), 5);
    EXPECT_EQ(sd.frets(), 24);
    EXPECT_EQ(sd.stringList()[0].startFret, 5);
    EXPECT_TRUE(readText("<StringData/>").isNull());
}

// The staff forms take the pitch offset from the part's instrument, the staff's ottavas and
// its capo.
TEST(StringDataTests, staff_pitch_offset_follows_transposition_ottava_and_capo)
{
    MasterScore score;
    Part* part = new Part(&score);
    score.appendPart(part);
    Staff* st = Factory::createStaff(part);
    part->appendStaff(st);
    score.appendStaff(st);
    // A guitar sounds an octave below its written notes.
    part->instrument()->setTranspose(Interval(-7, -12));
    const StringData sd = guitar();
    const Fraction t0(0, 1);

    int string = -1;
    int fret = -1;
    // The offset is the negated chromatic transposition, so −12 becomes 12. With it, written 51 is
    // placed as 63: fret 4 on string 1.
    EXPECT_EQ(StringData::pitchOffsetAt(st), 12);
    EXPECT_TRUE(sd.convertPitch(51, st, &string, &fret));
    EXPECT_EQ(string, 1);
    EXPECT_EQ(fret, 4);
    EXPECT_EQ(sd.getPitch(1, 4, st), 51);
    EXPECT_EQ(sd.fret(51, 1, st, t0), 4);

    // An octave-up ottava from beat 2 on.
    st->setPitchOffset(Fraction(1, 4), 12);
    // The ottava adds another 12 from tick 1/4, so 39 + 24 = 63, again fret 4 on string 1.
    EXPECT_EQ(StringData::pitchOffsetAt(st, Fraction(1, 4)), 24);
    EXPECT_EQ(sd.fret(39, 1, st, Fraction(1, 4)), 4);

    struct Case {
        const char* name;
        CapoParams::TransposeMode mode;
        int stringIdx;
        int expectedOffset;
    };
    // A capo at fret 2 takes 2 off the offset of 12 in standard and tab modes. It does not in
    // playback mode, or on string 5, which it leaves out.
    const Case cases[] = {
        { "playback capo leaves the offset", CapoParams::TransposeMode::PLAYBACK, 0, 12 },
        { "standard capo lowers it by its fret", CapoParams::TransposeMode::STANDARD, 0, 10 },
        { "tab capo lowers it by its fret", CapoParams::TransposeMode::TAB, 0, 10 },
        { "a string the capo leaves out keeps it", CapoParams::TransposeMode::TAB, 5, 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapoParams capo;
        capo.active = true;
        capo.fretPosition = 2;
        capo.transposeMode = c.mode;
        capo.ignoredStrings = { 5 };
        // Each pass inserts new capo parameters at tick 0; the ottava from 1/4 does not affect the
        // offset at tick 0.
        st->insertCapoParams(t0, capo, true);
        EXPECT_EQ(StringData::pitchOffsetAt(st, t0, c.stringIdx), c.expectedOffset);
    }
    // On a string the capo leaves out the pitch is that of the uncapoed string.
    EXPECT_EQ(sd.getPitch(5, 3, st, t0), sd.getPitch(5, 3, st));
}

TEST(StringDataTests, capo_adds_its_fret_on_strings_it_leaves_out)
{
    const StringData sd = guitar();
    CapoParams capo;
    capo.active = true;
    capo.fretPosition = 3;
    capo.ignoredStrings = { 1 };
    int string = -1;
    int fret = -1;
    // String 1 is left out by the capo, so 63 there is fret 4 plus the capo's 3, giving 7.
    ASSERT_TRUE(sd.convertPitch(63, 0, &string, &fret, capo));
    EXPECT_EQ(string, 1);
    EXPECT_EQ(fret, 7);
    ASSERT_TRUE(sd.convertPitch(64, 0, &string, &fret, capo));
    EXPECT_EQ(fret, 0);
}

namespace {
// One guitar staff with one chord-rest segment; notes are given as (pitch, string, fret).
class FretChordsTests : public ::testing::Test
{
protected:
    // The fixture owns the segment, which has no parent measure; inserting staff 0 and setting
    // track 0 put the chord on the staff's first track.
    void SetUp() override
    {
        part = new Part(&score);
        score.appendPart(part);
        staff = Factory::createStaff(part);
        part->appendStaff(staff);
        score.appendStaff(staff);
        segment = std::make_unique<Segment>(nullptr, SegmentType::ChordRest, Fraction(0, 1));
        segment->setScore(&score);
        segment->insertStaff(0);
        chord = Factory::createChord(segment.get());
        chord->setTrack(0);
        chord->setParent(segment.get());
        segment->add(chord);
    }

    // String and fret default to -1, which marks the note as not yet placed.
    Note* addNote(int pitch, int string = -1, int fret = -1)
    {
        Note* n = Factory::createNote(chord);
        n->setPitch(pitch);
        n->setString(string);
        n->setFret(fret);
        chord->add(n);
        return n;
    }

    MasterScore score;
    Part* part = nullptr;
    Staff* staff = nullptr;
    std::unique_ptr<Segment> segment;
    Chord* chord = nullptr;
};
}

TEST_F(FretChordsTests, unplaced_and_misplaced_notes_get_their_string_and_fret)
{
    Note* fresh = addNote(63);
    // String 8 does not exist on six strings, so the note is placed anew: 45 is open on string 4.
    Note* beyond = addNote(45, 8, 0);
    guitar().fretChords(chord);
    EXPECT_EQ(fresh->string(), 1);
    EXPECT_EQ(fresh->fret(), 4);
    EXPECT_FALSE(fresh->fretConflict());
    EXPECT_EQ(beyond->string(), 4);
    EXPECT_EQ(beyond->fret(), 0);
}

TEST_F(FretChordsTests, two_notes_on_one_string_move_the_higher_to_a_free_string)
{
    // Both notes start on string 1. The lower keeps it at fret 1, and the higher moves to string 2
    // (pitch 55) at fret 7.
    Note* low = addNote(60, 1, 1);
    Note* high = addNote(62, 1, 3);
    guitar().fretChords(chord);
    EXPECT_EQ(low->string(), 1);
    EXPECT_EQ(low->fret(), 1);
    EXPECT_EQ(high->string(), 2);
    EXPECT_EQ(high->fret(), 7);
    EXPECT_FALSE(low->fretConflict());
    EXPECT_FALSE(high->fretConflict());
}

TEST_F(FretChordsTests, notes_that_find_no_free_string_are_marked)
{
    const int pitches[] = { 64 };
    // With one string both notes need string 0, so both keep it and both get the conflict flag.
    const StringData oneString(19, 1, pitches);
    Note* a = addNote(66, 0, 2);
    Note* b = addNote(68, 0, 4);
    oneString.fretChords(chord);
    EXPECT_EQ(a->string(), 0);
    EXPECT_EQ(b->string(), 0);
    EXPECT_TRUE(a->fretConflict());
    EXPECT_TRUE(b->fretConflict());
}

TEST_F(FretChordsTests, chord_of_more_than_a_hundred_notes_frets_every_note)
{
    // A key packed as string × 100000 − pitch × 100 + counter would give the hundred-and-first
    // note the key of the first, one semitone higher, and lose it.
    std::vector<Note*> notes { addNote(63) };
    for (int i = 0; i < 100; ++i) {
        notes.push_back(addNote(64));
    }
    guitar().fretChords(chord);
    for (const Note* n : notes) {
        EXPECT_NE(n->string(), -1);
    }
    // Only the 63 has a fixed answer; the 64s are only checked for having some string.
    EXPECT_EQ(notes.front()->string(), 1);
    EXPECT_EQ(notes.front()->fret(), 4);
}

TEST_F(FretChordsTests, a_fret_below_the_nut_stays_only_where_the_configuration_allows_it)
{
    struct Case {
        bool allowed;
        int string;
        int fret;
    };
    // 57 is fret -2 on the B string; refretted it is fret 2 on the G string.
    const Case cases[] = { { false, 2, 2 }, { true, 1, -2 } };
    // Each pass swaps in its own configuration and sets the original back before the loop's local
    // configuration is destroyed.
    const IEngravingConfiguration* before = score.configuration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        layouttests::TestEngravingConfiguration config;
        config.allowNegativeFrets = c.allowed;
        score.setConfiguration(&config);
        Note* below = addNote(57, 1, -2);
        Note* other = addNote(64, 0, 0);
        guitar().fretChords(chord);
        EXPECT_EQ(below->string(), c.string);
        EXPECT_EQ(below->fret(), c.fret);
        EXPECT_FALSE(below->fretConflict());
        EXPECT_EQ(other->string(), 0);
        EXPECT_FALSE(other->fretConflict());
        // The notes are removed and deleted so that the next pass starts with an empty chord.
        chord->remove(below);
        chord->remove(other);
        delete below;
        delete other;
        score.setConfiguration(before);
    }
}

TEST_F(FretChordsTests, same_string_mode_keeps_strings_and_moves_notes_below_the_nut_down_a_string)
{
    layouttests::TestEngravingConfiguration config;
    config.preferSameString = true;
    const IEngravingConfiguration* before = score.configuration();
    score.setConfiguration(&config);

    // Played at fret 5 of the G string, now a whole tone higher: fret 7 there, not the B string.
    Note* up = addNote(62, 2, 5);
    guitar().fretChords(chord);
    EXPECT_EQ(up->string(), 2);
    EXPECT_EQ(up->fret(), 7);
    chord->remove(up);
    delete up;

    // Fret 1 of the two highest strings, now a whole tone lower: each moves a string down.
    Note* low = addNote(58, 1, 1);
    Note* high = addNote(63, 0, 1);
    guitar().fretChords(chord);
    // 63 cannot go on string 0 without a negative fret, so it moves to string 1 at fret 4. 58 then
    // moves from string 1 to string 2 (pitch 55) at fret 3.
    EXPECT_EQ(high->string(), 1);
    EXPECT_EQ(high->fret(), 4);
    EXPECT_EQ(low->string(), 2);
    EXPECT_EQ(low->fret(), 3);
    score.setConfiguration(before);
}
