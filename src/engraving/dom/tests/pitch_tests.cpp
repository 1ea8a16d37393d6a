/*
 * Checks the pitch and spelling helpers against fixed expectations: conversions among MIDI pitch,
 * tonal pitch class (tpc), step, staff line and key; note names written and read back in several
 * spelling conventions; intervals built from semitones and ornament steps; and spellPitchList,
 * which picks a tpc for each note of a list window by window. Most tests gather call results into
 * rows of got, expected and label and check each under SCOPED_TRACE, so a failing row names
 * itself. Where a warning is expected, DebugLogRecorder captures the log and the test looks for
 * its text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/interval.h"
#include "engraving/dom/part.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/utils.h"

#include "debuglog_testsupport.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Casts through int8_t so a plain int, even one with no named Key such as 8, can be passed as a
// key.
Key key(int k)
{
    return static_cast<Key>(static_cast<int8_t>(k));
}
}

TEST(PitchTests, tpc_and_step_conversions_match_their_tables)
{
    // Each got value is computed while the array is built, so all calls run before any check.
    struct Case {
        int got;
        int expected;
        const char* label;
    };
    // The labels give the spelling scale: 14 is C, a sharp adds 7 (21 is C sharp) and a flat
    // subtracts 7 (7 is C flat).
    const Case cases[] = {
        { pitch2tpc(60, Key::C, Prefer::NEAREST), 14, "middle C" },
        { pitch2tpc(63, Key::C, Prefer::NEAREST), 11, "E flat nearest" },
        { pitch2tpc(68, Key::C, Prefer::NEAREST), 22, "G sharp nearest" },
        { pitch2tpc(66, Key::C, Prefer::FLATS), 8, "G flat with flats" },
        { pitch2tpc(66, Key::C, Prefer::SHARPS), 20, "F sharp with sharps" },
        { tpc2alterByKey(20, Key::D), 0, "F sharp in D major" },
        { tpc2alterByKey(13, Key::D), -1, "F natural in D major" },
        { absStep(26, 60), 34, "B sharp counts in the octave below" },
        { absStep(7, 59), 35, "C flat counts in the octave above" },
        { absStep(60), 35, "middle C" },
        { static_cast<int>(clampKey(Key::C_S, PreferSharpFlat::AUTO)), -5, "clamp key auto" },
        { static_cast<int>(clampKey(Key::D_B, PreferSharpFlat::SHARPS)), 7, "clamp key sharps" },
        { static_cast<int>(clampKey(Key::B, PreferSharpFlat::FLATS)), -7, "clamp key flats" },
        { clampEnharmonic(28, false), 16, "double sharp to single" },
        { clampEnharmonic(2, false), 14, "double flat to single" },
        { clampEnharmonic(45, true), 33, "beyond triple sharps" },
        { tpc2pitch(-8), 2, "F triple flat" },
        { tpc2step(-9), 0, "no spelling has no step" },
        { tpc2step(41), 0, "beyond triple sharps" },
        { tpc2step(40), 6, "B triple sharp" },
        { tpc2pitch(26), 12, "B sharp not reduced" },
        { tpc2pitch(40), 14, "B triple sharp" },
        { step2tpc(0, AccidentalVal::SHARP), 21, "C sharp" },
        { step2tpc(6, AccidentalVal::FLAT3), -2, "B triple flat" },
        { step2tpc(String(u"h"), AccidentalVal::NATURAL), TPC_INVALID, "h is no standard step" },
        { step2tpc(String(u"E"), AccidentalVal::FLAT), 11, "step by name" },
        { step2tpc(String(), AccidentalVal::FLAT), TPC_INVALID, "empty step name" },
        { step2tpcByKey(3, Key::G), 20, "F in G major" },
        { step2tpcByKey(-1, key(8)), 12, "key 8 is A flat major, step -1 is B" },
        { tpc2degree(18, Key::C), 2, "E is the third of C" },
        { tpc2degree(19, Key::G), 2, "B is the third of G" },
        { tpcInterval(14, 3, -1), 11, "minor third above C" },
        { tpcInterval(14, 8, 0), 14, "octave wraps" },
        { step2pitchInterval(5, 0), 7, "perfect fifth" },
        { line2pitch(0, ClefType::G, Key::C), 77, "top line of treble" },
        { line2pitch(0, ClefType::F, Key::C), 57, "top line of bass" },
        { line2pitch(10, ClefType::G, Key::D), 61, "C sharp below treble in D" },
        { line2pitch(-200, ClefType::G, Key::C), 127, "clamped high" },
        { y2pitch(5.0, ClefType::G, 10.0), 76, "half a space down is E" },
        { relStep(60, 14, ClefType::G), 10, "middle C on treble" },
        { absStep2pitchByKey(35, Key::D), 61, "C in D major" },
        { convertLine(10, ClefType::G, ClefType::F), -2, "middle C from treble to bass" },
        { quantizeLen(250, 240), 240, "quantize down" },
        { quantizeLen(360, 240), 480, "half rounds up" },
        { quantizeLen(5, 0), 5, "no raster" },
        { string2pitch(String(u"C-1")), 0, "lowest" },
        { string2pitch(String(u"c4")), 60, "middle C" },
        { string2pitch(String(u"x4")), -1, "no name" },
        { string2pitch(String(u"c\u266F4")), 61, "unicode sharp" },
        { function2Tpc(String(u"b3"), Key::C), 11, "flat three" },
        { function2Tpc(String(u"5"), Key::D), 17, "five in D" },
        { function2Tpc(String(u"0"), Key::C), TPC_INVALID, "degree 0 is no function" },
        { function2Tpc(String(u"b"), Key::C), TPC_INVALID, "no digit" },
        { bestEnharmonicFit({ 20, 8 }, Key::D_B), 8, "G flat in D flat" },
        { bestEnharmonicFit({ 13, 25 }, Key::F_S), 25, "E sharp in F sharp" },
        { bestEnharmonicFit({}, Key::C), TPC_INVALID, "no candidates" },
        { bestEnharmonicFit({ 40 }, Key::C), TPC_INVALID, "outside the table" },
        { bestEnharmonicFit({ 40 }, Key::INVALID), 40, "invalid key takes the first" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.got, c.expected);
    }
    // Seeded with 9 to prove the call overwrites it: C sharp (21) in C gives step 35 and an
    // alteration of 1.
    int alter = 9;
    EXPECT_EQ(pitch2absStepByKey(61, 21, Key::C, alter), 35);
    EXPECT_EQ(alter, 1);
}

TEST(PitchTests, note_names_follow_the_spelling_type)
{
    struct Case {
        int tpc;
        NoteSpellingType spelling;
        NoteCaseType noteCase;
        bool explicitAcc;
        const char16_t* expected;
    };
    // Each row gives a tpc, a spelling convention, a letter case and whether naturals are written,
    // and the expected name.
    const Case cases[] = {
        { 12, NoteSpellingType::GERMAN, NoteCaseType::AUTO, false, u"Bb" },
        { 12, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"B" },
        { 19, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"H" },
        { 10, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"As" },
        { 11, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"Es" },
        { 9, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"Des" },
        { 3, NoteSpellingType::GERMAN_PURE, NoteCaseType::AUTO, false, u"Asas" },
        { 27, NoteSpellingType::GERMAN_PURE, NoteCaseType::LOWER, false, u"fisis" },
        { 16, NoteSpellingType::FRENCH, NoteCaseType::UPPER, false, u"RÉ" },
        { 15, NoteSpellingType::SOLFEGGIO, NoteCaseType::AUTO, false, u"Sol" },
        { 14, NoteSpellingType::STANDARD, NoteCaseType::AUTO, true, u"C " },
        { -8, NoteSpellingType::STANDARD, NoteCaseType::AUTO, false, u"Fbbb" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.expected).toStdString());
        EXPECT_EQ(tpc2name(c.tpc, c.spelling, c.noteCase, c.explicitAcc), String(c.expected));
    }
    // The octave follows the pitch, not the letter: B sharp at pitch 60 is written in octave 3.
    EXPECT_EQ(tpcUserName(21, 61, false), String(u"C\u266F4"));
    EXPECT_EQ(tpcUserName(26, 60, false), String(u"B\u266F3"));
    EXPECT_EQ(tpcUserName(7, 59, false), String(u"C\u266D4"));
    EXPECT_EQ(tpc2Function(11, Key::C), String(u"b3"));
    EXPECT_EQ(tpc2Function(20, Key::C), String(u"#4"));
    // Pitch 128 is out of range and gives dashes.
    EXPECT_EQ(pitch2string(128), String(u"----"));
    EXPECT_EQ(pitch2string(0), String(u"C-1"));
    // With the flag set, 61 is spelled as a flat, here D flat in lower case.
    EXPECT_EQ(pitch2string(61, true), String(u"d\u266D4"));
    EXPECT_EQ(convertPitchStringFlatsAndSharpsToUnicode(String(u"BB#")), String(u"B\u266D\u266F"));
}

TEST(PitchTests, an_invalid_key_leaves_the_function_untouched)
{
    tes::engraving::testing::DebugLogRecorder log;
    String acc(u"x");
    String function(u"y");
    // With an invalid key, both output strings keep the values they were seeded with.
    tpc2Function(14, Key::INVALID, acc, function);
    EXPECT_EQ(acc, String(u"x"));
    EXPECT_EQ(function, String(u"y"));
    EXPECT_TRUE(log.contains("Invalid key"));
}

TEST(PitchTests, note_names_are_read_back_with_case_and_length)
{
    struct Case {
        const char16_t* text;
        NoteSpellingType spelling;
        int tpc;
        size_t idx;
        NoteCaseType noteCase;
    };
    // Each row gives the text, the convention, the expected tpc, how many characters are read and
    // the letter case found.
    const Case cases[] = {
        { u"Bb", NoteSpellingType::GERMAN, 12, 2, NoteCaseType::CAPITAL },
        { u"B#", NoteSpellingType::GERMAN, TPC_INVALID, 2, NoteCaseType::CAPITAL },
        { u"Bis", NoteSpellingType::GERMAN, TPC_INVALID, 3, NoteCaseType::CAPITAL },
        { u"Asus", NoteSpellingType::GERMAN, 17, 1, NoteCaseType::CAPITAL },
        { u"Hes", NoteSpellingType::GERMAN_PURE, 12, 3, NoteCaseType::CAPITAL },
        { u"B", NoteSpellingType::GERMAN_PURE, 12, 1, NoteCaseType::CAPITAL },
        { u"sol#", NoteSpellingType::SOLFEGGIO, 22, 4, NoteCaseType::LOWER },
        { u"DO", NoteSpellingType::SOLFEGGIO, 14, 2, NoteCaseType::UPPER },
        { u"rébb", NoteSpellingType::FRENCH, 2, 4, NoteCaseType::LOWER },
        { u"fx", NoteSpellingType::STANDARD, 27, 2, NoteCaseType::LOWER },
        { u"Eb7", NoteSpellingType::STANDARD, 11, 2, NoteCaseType::CAPITAL },
        { u"H", NoteSpellingType::STANDARD, TPC_INVALID, 1, NoteCaseType::CAPITAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        // Case and index are reset for every row, since convertNote writes both.
        NoteCaseType nc = NoteCaseType::AUTO;
        size_t idx = 0;
        EXPECT_EQ(convertNote(String(c.text), c.spelling, nc, idx), c.tpc);
        EXPECT_EQ(idx, c.idx);
        EXPECT_EQ(nc, c.noteCase);
    }
    NoteCaseType nc = NoteCaseType::AUTO;
    // Seeded with 7: on empty input nothing is read and the index is left as is.
    size_t idx = 7;
    EXPECT_EQ(convertNote(String(), NoteSpellingType::STANDARD, nc, idx), TPC_INVALID);
    EXPECT_EQ(idx, 7u);

    idx = 0;
    // Two sharps on degree 4 in C give 27, F double sharp, after reading all three characters.
    EXPECT_EQ(function2Tpc(String(u"##4"), Key::C, idx), 27);
    EXPECT_EQ(idx, 3u);
}

TEST(PitchTests, intervals_from_semitones_and_ornaments)
{
    // A semitone count alone picks the diatonic steps: 6 gives 3 steps, -14 gives -8.
    EXPECT_EQ(Interval(6), Interval(3, 6));
    EXPECT_EQ(Interval(-14), Interval(-8, -14));
    // Ornament steps count from 0 for the unison, so a minor third is 2 steps and 3 semitones.
    EXPECT_EQ(Interval::fromOrnamentInterval({ IntervalStep::THIRD, IntervalType::MINOR }), Interval(2, 3));
    EXPECT_EQ(Interval::fromOrnamentInterval({ IntervalStep::FIFTH, IntervalType::DIMINISHED }), Interval(4, 6));
    EXPECT_EQ(Interval::fromOrnamentInterval({ IntervalStep::UNISON, IntervalType::AUTO }), Interval(0, 0));
    EXPECT_EQ(Interval::fromOrnamentInterval({ IntervalStep::SECOND, IntervalType::DIMINISHED }), Interval(1, 0));
}

namespace {
// One SpellingInput per pitch, all with key k and the third field 0.
std::vector<SpellingInput> run(std::initializer_list<int> pitches, int k = 0)
{
    std::vector<SpellingInput> v;
    for (int p : pitches) {
        v.push_back({ p, k, 0 });
    }
    return v;
}
}

TEST(PitchSpellingTests, single_notes_take_the_second_tables_first_candidate_on_a_tie)
{
    EXPECT_EQ(spellPitchList(run({ 60 })), std::vector<int> { 14 });
    EXPECT_EQ(spellPitchList(run({ 61 })), std::vector<int> { 21 });
    // An empty list gives an empty result.
    EXPECT_TRUE(spellPitchList({}).empty());
}

TEST(PitchSpellingTests, f_sharp_major_spells_e_sharp_never_f)
{
    // Key 6 here is F sharp major: 77 is spelled 25, E sharp.
    const std::vector<int> tpcs = spellPitchList(run({ 66, 68, 70, 73, 75, 77 }, 6));
    EXPECT_EQ(tpcs, (std::vector<int> { 20, 22, 24, 21, 23, 25 }));
}

TEST(PitchSpellingTests, every_note_of_lists_of_any_length_is_spelled)
{
    // A chromatic run in C: each length crosses a different window boundary.
    for (int n : { 2, 5, 9, 10, 11, 12, 13, 20, 31 }) {
        SCOPED_TRACE(n);
        std::vector<SpellingInput> notes;
        for (int i = 0; i < n; ++i) {
            // Stepping by fourths, 5 semitones at a time, visits all twelve pitch classes once
            // every 12 notes.
            notes.push_back({ 60 + (i * 5) % 12, 0, 0 });
        }
        const std::vector<int> tpcs = spellPitchList(notes);
        ASSERT_EQ(tpcs.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(tpcIsValid(tpcs[i]));
            // Both sides are reduced to 0 to 11; adding 12 keeps the remainder of a negative pitch
            // from going negative.
            EXPECT_EQ(((tpc2pitch(tpcs[i]) % 12) + 12) % 12, notes[i].pitch % 12);
        }
    }
}

TEST(PitchSpellingTests, an_illegal_key_gives_the_sharp_table_with_pattern_0)
{
    tes::engraving::testing::DebugLogRecorder log;
    // Key 9 is illegal; the window covers notes 0 to 2 of the list, as the log line shows.
    const SpellingAnswer a = computeWindow(run({ 63, 61 }, 9), 0, 2);
    EXPECT_FALSE(a.flatTable);
    EXPECT_EQ(a.pattern, 0);
    EXPECT_TRUE(log.contains("illegal key at tick 0: 9, window 0-2"));
    EXPECT_EQ(spellingPenalty(14, 14, 15), 0);
}
