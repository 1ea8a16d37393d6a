/*
 * Converts between pitches, steps, alterations, keys and tpcs, where a tpc is a position on the
 * line of fifths. Each natural step has a base tpc (C is 14), and each sharp adds 7, so C sharp is
 * 21. Helpers turn a tpc into letter, German or solfège names and function degrees, and
 * convertNote and function2Tpc parse such text back. The last part spells a run of pitches:
 * computeWindow scores every sharp or flat choice for up to ten notes, weighing readability in the
 * key against the jump between neighbours, and spellPitchList slides nine-note windows along three
 * notes at a time.
 */
#include "pitchspelling.h"

#include <algorithm>
#include <cstdlib>

#include "global/log.h"
#include "global/translation.h"

#include "engraving/types/typesconv.h"

using orva::Char;
using orva::String;

namespace tes::engraving {
namespace {
// BEGIN GENERATED PITCH TABLES
// Pitch class of each tpc from -8 on, not reduced: C flat is -1, B sharp 12.
const int kTpcPitches[49] = {
    2, -3, 4, -1, 6, 1, 8, 3, -2, 5, 0, 7, 2, 9, 4, -1,
    6, 1, 8, 3, 10, 5, 0, 7, 2, 9, 4, 11, 6, 1, 8, 3,
    10, 5, 12, 7, 2, 9, 4, 11, 6, 13, 8, 3, 10, 5, 12, 7,
    14,
};

// The tpc of each step (C..B) in each key (-7..7).
const int kTpcByStepAndKey[15][7] = {
    { 7, 9, 11, 6, 8, 10, 12 },
    { 7, 9, 11, 13, 8, 10, 12 },
    { 14, 9, 11, 13, 8, 10, 12 },
    { 14, 9, 11, 13, 15, 10, 12 },
    { 14, 16, 11, 13, 15, 10, 12 },
    { 14, 16, 11, 13, 15, 17, 12 },
    { 14, 16, 18, 13, 15, 17, 12 },
    { 14, 16, 18, 13, 15, 17, 19 },
    { 14, 16, 18, 20, 15, 17, 19 },
    { 21, 16, 18, 20, 15, 17, 19 },
    { 21, 16, 18, 20, 22, 17, 19 },
    { 21, 23, 18, 20, 22, 17, 19 },
    { 21, 23, 18, 20, 22, 24, 19 },
    { 21, 23, 25, 20, 22, 24, 19 },
    { 21, 23, 25, 20, 22, 24, 26 },
};

// The pitch class of each step in each key, not reduced (C flat -1, B sharp 12).
const int kPitchByStepAndKey[15][7] = {
    { -1, 1, 3, 4, 6, 8, 10 },
    { -1, 1, 3, 5, 6, 8, 10 },
    { 0, 1, 3, 5, 6, 8, 10 },
    { 0, 1, 3, 5, 7, 8, 10 },
    { 0, 2, 3, 5, 7, 8, 10 },
    { 0, 2, 3, 5, 7, 9, 10 },
    { 0, 2, 4, 5, 7, 9, 10 },
    { 0, 2, 4, 5, 7, 9, 11 },
    { 0, 2, 4, 6, 7, 9, 11 },
    { 1, 2, 4, 6, 7, 9, 11 },
    { 1, 2, 4, 6, 8, 9, 11 },
    { 1, 3, 4, 6, 8, 9, 11 },
    { 1, 3, 4, 6, 8, 10, 11 },
    { 1, 3, 5, 6, 8, 10, 11 },
    { 1, 3, 5, 6, 8, 10, 12 },
};

// How readable a tpc (0..33) is in each key: 0 good, 1 poor, 100 forbidden.
const int kEnharmonicSpelling[15][34] = {
    { 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 100, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 100, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1 },
};
// END GENERATED PITCH TABLES

// Fifths from the root to the major or perfect interval of each interval number 1..7.
constexpr int kPsIntervalFifths[7] = { 0, 2, 4, -1, 1, 3, 5 };
// Indexed by psMod(tpc + 8, 7), so neighbouring tpcs map to steps a fifth apart.
constexpr int kPsStepOfFifth[7] = { 3, 0, 4, 1, 5, 2, 6 }; // F C G D A E B
// Natural spellings; each sharp adds 7 and each flat subtracts 7, so D sharp is 16 + 7 = 23.
constexpr int kPsBaseTpc[7] = { 14, 16, 18, 13, 15, 17, 19 }; // C D E F G A B

// Candidate spellings of each pitch class: the sharp side and the flat side.
constexpr int kPsTab1[12][2] = {
    { 14, 2 }, { 21, 9 }, { 16, 4 }, { 23, 11 }, { 18, 6 }, { 13, 1 },
    { 20, 8 }, { 15, 3 }, { 22, 10 }, { 17, 5 }, { 24, 12 }, { 19, 7 },
};
// A second pair of candidates per pitch class; computeWindow scores each pattern against both
// tables and keeps the cheaper one.
constexpr int kPsTab2[12][2] = {
    { 26, 14 }, { 21, 9 }, { 28, 16 }, { 23, 11 }, { 30, 18 }, { 25, 13 },
    { 20, 8 }, { 27, 15 }, { 22, 10 }, { 29, 17 }, { 24, 12 }, { 31, 19 },
};
// Cost of a distance on the line of fifths between neighbours; 13 and more cost 3.
constexpr int kPsIntervalPenalty[13] = { 0, 0, 0, 0, 0, 0, 1, 3, 1, 1, 1, 3, 3 };

// Unlike %, the remainder is never negative for positive m: psMod(-3, 7) is 4.
int psMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

// Each 12-step shift on the line of fifths keeps the pitch class and changes only the spelling.
// The range must be at least twelve wide for both loops to settle.
int psIntoRange(int v, int lo, int hi)
{
    while (v > hi) {
        v -= 12;
    }
    while (v < lo) {
        v += 12;
    }
    return v;
}

bool psKeyIsValid(int key)
{
    return key >= -7 && key <= 7;
}

// An absent character gives 0, so it counts as the first letter.
int psPositionIn(const char* letters, char16_t c)
{
    for (int i = 0; letters[i]; ++i) {
        if (letters[i] == c) {
            return i;
        }
    }
    return 0;
}
}

bool tpcIsValid(int tpc)
{
    return tpc >= TPC_MIN && tpc <= TPC_MAX;
}

int tpc2pitch(int tpc)
{
    ON_ASSERT_FAILED(tpcIsValid(tpc)) {
        return 0;
    }
    // The offset 8 matches the table starting at tpc -8; an invalid tpc asserts and gives 0.
    return kTpcPitches[tpc + 8];
}

int tpc2step(int tpc)
{
    // Spellings come from files: one outside the line of fifths has no step.
    if (!tpcIsValid(tpc)) {
        LOGD("tpc2step: invalid tpc %d", tpc);
        return 0;
    }
    // Example: tpc 14 gives psMod(22, 7) = 1, the C entry, so step 0.
    return kPsStepOfFifth[psMod(tpc + 8, 7)];
}

// Example: step 3 with alteration 1 gives 13 + 7 = 20. Steps outside 0..6 and alterations beyond
// triple give TPC_INVALID.
int step2tpc(int step, AccidentalVal alter)
{
    const int a = static_cast<int>(alter);
    if (step < 0 || step > 6 || a < -3 || a > 3) {
        LOGD("step2tpc: no spelling for step %d, alteration %d", step, a);
        return TPC_INVALID;
    }
    return kPsBaseTpc[step] + 7 * a;
}

// Only the first character is read, in either case; 'c' maps to step 0, so "C" with one sharp is
// 21.
int step2tpc(const String& stepName, AccidentalVal alter)
{
    if (stepName.empty()) {
        return TPC_INVALID;
    }
    static constexpr int kStepOfLetter[7] = { 5, 6, 0, 1, 2, 3, 4 }; // a..g
    const char16_t c = Char::toLower(stepName.at(0));
    if (c < u'a' || c > u'g') {
        return TPC_INVALID;
    }
    return step2tpc(kStepOfLetter[c - u'a'], alter);
}

// Gives the alteration relative to the key: F sharp (20) gives 35 / 7 - 4 = 1 with key 0, and 34 /
// 7 - 4 = 0 with key 1.
int tpc2alterByKey(int tpc, Key key)
{
    return (tpc - static_cast<int>(key) + 15) / 7 - 4;
}

int tpc2stepByKey(int tpc, Key key, int& alter)
{
    alter = tpc2alterByKey(tpc, key);
    return tpc2step(tpc);
}

int step2tpcByKey(int step, Key key)
{
    // The key is folded into -7..7 by twelves and the step into 0..6, so out-of-range input still
    // indexes the table.
    const int k = psIntoRange(static_cast<int>(key), -7, 7);
    return kTpcByStepAndKey[k + 7][psMod(step, 7)];
}

int tpc2alter(int tpc)
{
    // Example: 14 gives 22 / 7 - 3 = 0, 21 gives 1 and 7 gives -1.
    return (tpc + 8) / 7 - 3;
}

int key2Tpc(Key key)
{
    // Key 0 maps to 14, the tpc of C; tpc2Key subtracts 14 again.
    return static_cast<int>(key) + 14;
}

Key tpc2Key(int tpc)
{
    return static_cast<Key>(static_cast<int8_t>(tpc - 14));
}

int pitch2tpc(int pitch, Key key, Prefer prefer)
{
    const int b = static_cast<int>(key) + static_cast<int>(prefer);
    // The result is b plus a remainder of 12, so for a non-negative 7 * pitch - b + 26 it falls in
    // the twelve tpcs b..b+11, which start at the key shifted by the preference.
    return (7 * pitch - b + 26) % 12 + b;
}

int clampEnharmonic(int tpc, bool useDoubleSharpsFlats)
{
    // Folds by enharmonic shifts of 12: into the full range when double sharps and flats are
    // allowed, otherwise into TPC_F_B..26.
    return useDoubleSharpsFlats ? psIntoRange(tpc, TPC_MIN, TPC_MAX) : psIntoRange(tpc, TPC_F_B, 26);
}

int tpc2degree(int tpc, Key key)
{
    const int k = static_cast<int>(key);
    if (!psKeyIsValid(k)) {
        LOGD("tpc2degree: invalid key %d", k);
        return 0;
    }
    static const char* const kTonics = "CGDAEBFCGDAEBFC";
    static const char* const kScale = "CDEFGAB";
    const int note = psPositionIn(kScale, tpc2stepName(tpc).unicode());
    const int tonic = psPositionIn(kScale, static_cast<char16_t>(kTonics[k + 7]));
    // The degree is counted 0..6 from the tonic letter. With key 1 the tonic is G (position 4),
    // and F sharp names F (position 3), giving (3 - 4 + 28) % 7 = 6.
    return (note - tonic + 28) % 7;
}

int tpcInterval(int tpc, int steps, int alter)
{
    // Example: tpc 14 with steps 3 and alter 0 adds 4 and gives 18, the tpc of E.
    return psIntoRange(tpc + 7 * alter + kPsIntervalFifths[psMod(steps - 1, 7)], TPC_MIN, TPC_MAX);
}

int step2pitchInterval(int steps, int alter)
{
    static constexpr int kIntervals[7] = { 0, 2, 4, 5, 7, 9, 11 };
    // Example: steps 5 with alter 0 gives 7 semitones; steps wrap modulo 7, so 8 counts as 1.
    return kIntervals[psMod(steps - 1, 7)] + alter;
}

// Returns the first tpc with the lowest readability score in the key, so ties keep the earlier
// entry. Entries outside 0..33 are skipped, and if none remain the result is TPC_INVALID. The
// starting score of 101 lets a forbidden spelling (100) win when it is the only one left. An
// invalid key returns the first entry without scoring.
int bestEnharmonicFit(const std::vector<int>& tpcs, Key key)
{
    if (tpcs.empty()) {
        return TPC_INVALID;
    }
    const int k = static_cast<int>(key);
    if (!psKeyIsValid(k)) {
        return tpcs.front();
    }
    int best = TPC_INVALID;
    int bestScore = 101;
    for (int tpc : tpcs) {
        if (tpc < 0 || tpc > 33) {
            continue;
        }
        const int score = kEnharmonicSpelling[k + 7][tpc];
        if (score < bestScore) {
            bestScore = score;
            best = tpc;
        }
    }
    return best;
}

Char tpc2stepName(int tpc)
{
    static const char* const kLetters = "FCGDAEB";
    // Example: tpc 14 gives kLetters[1], 'C'.
    return Char(static_cast<char16_t>(kLetters[psMod(tpc + 8, 7)]));
}

void tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, String& name, AccidentalVal& alter)
{
    int a = tpc2alter(tpc);
    const int i = psMod(tpc + 8, 7);
    switch (spelling) {
    case NoteSpellingType::GERMAN:
    case NoteSpellingType::GERMAN_PURE:
        name = String(Char(static_cast<char16_t>("FCGDAEH"[i])));
        // German names use H for B natural, and H with one flat is written "B". Pure German also
        // drops that flat, since "B" alone already means it, so no suffix follows.
        if (name == u"H" && a == -1) {
            name = u"B";
            if (spelling == NoteSpellingType::GERMAN_PURE) {
                a = 0;
            }
        }
        break;
    case NoteSpellingType::SOLFEGGIO:
    case NoteSpellingType::FRENCH: {
        static const char16_t* const kSyllables[7] = { u"Fa", u"Do", u"Sol", u"Re", u"La", u"Mi", u"Si" };
        name = kSyllables[i];
        if (spelling == NoteSpellingType::FRENCH && name == u"Re") {
            name = u"Ré";
        }
        break;
    }
    default:
        name = String(Char(static_cast<char16_t>("FCGDAEB"[i])));
        break;
    }
    if (noteCase == NoteCaseType::LOWER) {
        name = name.toLower();
    } else if (noteCase == NoteCaseType::UPPER) {
        name = name.toUpper();
    }
    alter = static_cast<AccidentalVal>(static_cast<int8_t>(a));
}

void tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, String& name, String& acc,
              bool explicitAccidental, bool full)
{
    AccidentalVal av = AccidentalVal::NATURAL;
    tpc2name(tpc, spelling, noteCase, name, av);
    const int alter = static_cast<int>(av);
    acc.clear();
    // Without explicitAccidental, pure German spelling uses suffixes instead of signs.
    if (alter == 0) {
        return;
    }
    if (alter < -3 || alter > 3) {
        LOGD("tpc2name(%d): acc %d", tpc, alter);
        return;
    }
    if (explicitAccidental) {
        acc = orva::mtrc("engraving", TConv::userName(av, full));
        return;
    }
    if (spelling != NoteSpellingType::GERMAN_PURE) {
        static const char16_t* const kSigns[7] = { u"bbb", u"bb", u"b", u"", u"#", u"##", u"###" };
        acc = kSigns[alter + 3];
        return;
    }
    switch (alter) {
    case 1: acc = u"is";
        break;
    case 2: acc = u"isis";
        break;
    case 3: acc = u"isisis";
        break;
    // Example: tpcs 10 and 11 name A and E, which take "s" instead of "es", so A flat is "As".
    case -1: acc = (tpc == 10 || tpc == 11) ? u"s" : u"es";
        break;
    case -2: acc = tpc == 3 ? u"sas" : (tpc == 4 ? u"ses" : u"eses");
        break;
    case -3: acc = tpc == -4 ? u"sasas" : (tpc == -3 ? u"seses" : u"eseses");
        break;
    default:
        break;
    }
}

String tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, bool explicitAccidental, bool full)
{
    String name;
    String acc;
    tpc2name(tpc, spelling, noteCase, name, acc, explicitAccidental, full);
    // The space is inserted only when the accidental is spelled out as words.
    return name + (explicitAccidental ? String(u" ") : String()) + acc;
}

// The octave is taken from the pitch minus the alteration, so a note lands in its written octave.
// Pitch 60 spelled C (tpc 14) gives C4, but spelled B sharp (tpc 26, alter 1) gives 59 / 12 - 1 =
// 3. STANDARD names are capitals here, so any 'b' must be a flat sign.
String tpcUserName(int tpc, int pitch, bool explicitAccidental, bool full)
{
    String s = tpc2name(tpc, NoteSpellingType::STANDARD, NoteCaseType::AUTO, explicitAccidental, full);
    if (!explicitAccidental) {
        s.replace(u'b', u'\u266D');
        s.replace(u'#', u'\u266F');
    }
    return s + String::number((pitch - tpc2alter(tpc)) / 12 - 1);
}

// Writes the degree as a digit and one b or # per step of alteration against the key; with key 0,
// F sharp gives "#4". An invalid key leaves both strings unchanged.
void tpc2Function(int tpc, Key key, String& acc, String& function)
{
    if (key == Key::INVALID || !psKeyIsValid(static_cast<int>(key))) {
        LOGD("Invalid key");
        return;
    }
    function = String(Char(static_cast<char16_t>("1234567"[tpc2degree(tpc, key)])));
    acc.clear();
    const int r = tpc2alterByKey(tpc, key);
    for (int i = 0; i < std::abs(r); ++i) {
        acc.append(Char(r < 0 ? u'b' : u'#'));
    }
}

String tpc2Function(int tpc, Key key)
{
    String acc;
    String function;
    tpc2Function(tpc, key, acc, function);
    return acc + function;
}

// Reads either a leading digit with no alteration, or a trailing digit after a bb, b, ## or #
// prefix, with longer prefixes tried first. idx counts the prefix and the digit. Example: "b3" in
// key 0 gives 14 - 7 + 4 = 11, E flat. Degrees 8 and 9 wrap to 1 and 2.
int function2Tpc(const String& s, Key key, size_t& idx)
{
    int degree = 0;
    int alter = 0;
    if (!s.empty() && Char::isDigit(s.at(0))) {
        degree = s.at(0).digitValue();
        idx = 1;
    } else {
        if (s.size() < 2) {
            return TPC_INVALID;
        }
        const Char last = s.at(s.size() - 1);
        if (!Char::isDigit(last)) {
            return TPC_INVALID;
        }
        degree = last.digitValue();
        idx = 1;
        const String prefix = s.left(s.size() - 1);
        static const struct {
            const char16_t* text;
            int alter;
            size_t length;
        } kPrefixes[] = { { u"bb", -2, 2 }, { u"b", -1, 1 }, { u"##", 2, 2 }, { u"#", 1, 1 } };
        for (const auto& p : kPrefixes) {
            if (prefix.startsWith(String(p.text))) {
                alter = p.alter;
                idx += p.length;
                break;
            }
        }
    }
    // There is no degree 0: it names no function.
    if (degree == 0 || !psKeyIsValid(static_cast<int>(key))) {
        return TPC_INVALID;
    }
    return psIntoRange(static_cast<int>(key) + 14 + 7 * alter + kPsIntervalFifths[(degree - 1) % 7], TPC_MIN, TPC_MAX);
}

int function2Tpc(const String& s, Key key)
{
    size_t idx = 0;
    return function2Tpc(s, key, idx);
}

// Sets noteCase from the first letter, and idx to the end of the name plus any suffix. Example,
// German "Fis": "isis" fails and "is" matches for +1, so idx is 3 and F gives 13 + 7 = 20.
int convertNote(const String& s, NoteSpellingType spelling, NoteCaseType& noteCase, size_t& idx)
{
    if (s.empty()) {
        return TPC_INVALID;
    }
    noteCase = s.at(0).unicode() == Char::toLower(s.at(0)) ? NoteCaseType::LOWER : NoteCaseType::CAPITAL;
    const bool german = spelling == NoteSpellingType::GERMAN || spelling == NoteSpellingType::GERMAN_PURE;
    const bool solfege = spelling == NoteSpellingType::SOLFEGGIO || spelling == NoteSpellingType::FRENCH;
    size_t nameLength = 1;
    if (solfege) {
        nameLength = s.startsWith(u"sol", orva::CaseSensitivity::CaseInsensitive) ? 3 : 2;
    }
    idx = nameLength;
    const String rest = s.size() > nameLength ? s.mid(nameLength) : String();

    struct Prefix {
        const char16_t* text;
        int alter;
        bool germanOnly;
        bool refusedAfterB;
    };
    // Within each family, longer suffixes come first so that the first match is the longest one;
    // German-only suffixes are skipped for other spellings.
    static const Prefix kPrefixes[] = {
        { u"bb", -2, false, true }, { u"b", -1, false, false },
        { u"eses", -2, true, true }, { u"ses", -2, true, true }, { u"sas", -2, true, true },
        { u"es", -1, true, false }, { u"s", -1, true, false },
        { u"##", 2, false, true }, { u"x", 2, false, true }, { u"#", 1, false, true },
        { u"isis", 2, true, true }, { u"is", 1, true, true },
    };
    int alter = 0;
    bool refusedAfterB = false;
    if (!rest.empty()) {
        for (const Prefix& p : kPrefixes) {
            if (p.germanOnly && !german) {
                continue;
            }
            const String text(p.text);
            if (!rest.startsWith(text)) {
                continue;
            }
            // "s" after a name reads as a flat, but not as the start of "sus".
            if (text == u"s" && rest.startsWith(u"su")) {
                continue;
            }
            alter = p.alter;
            refusedAfterB = p.refusedAfterB;
            idx += text.size();
            break;
        }
    }

    int step = -1;
    if (solfege) {
        // Solfège syllables match on their first two letters, so "sol" and "so" both give step 4.
        // An upper-case second letter marks the whole name as capitals.
        if (s.size() < 2) {
            return TPC_INVALID;
        }
        if (s.at(1).unicode() == Char::toUpper(s.at(1))) {
            noteCase = NoteCaseType::UPPER;
        }
        const String syllable = s.left(2).toLower();
        static const struct {
            const char16_t* text;
            int step;
        } kSyllables[] = { { u"do", 0 }, { u"re", 1 }, { u"ré", 1 }, { u"mi", 2 }, { u"fa", 3 }, { u"so", 4 },
                          { u"la", 5 }, { u"si", 6 } };
        for (const auto& sy : kSyllables) {
            if (syllable == sy.text) {
                step = sy.step;
                break;
            }
        }
    } else {
        const char16_t c = Char::toLower(s.at(0));
        static constexpr int kStepOfLetter[7] = { 5, 6, 0, 1, 2, 3, 4 }; // a..g
        // German b is already B flat, so it is refused before a suffix flagged refusedAfterB, such
        // as "#".
        if (german && c == u'h') {
            step = 6;
        } else if (german && c == u'b') {
            if (refusedAfterB) {
                return TPC_INVALID;
            }
            step = 6;
            alter = -1;
        } else if (c >= u'a' && c <= u'g') {
            step = kStepOfLetter[c - u'a'];
        }
    }
    if (step < 0) {
        return TPC_INVALID;
    }
    return kPsBaseTpc[step] + 7 * alter;
}

// --- spelling of a run of notes

int spellingPenalty(int tpc1, int tpc2, int k)
{
    // k is the key row, key + 7. Readability weighs four times the jump: two good spellings 7
    // fifths apart cost 0 + 3 = 3, and two poor ones 1 fifth apart cost 8. Out-of-range tpcs cost
    // 0.
    ON_ASSERT_FAILED(k >= 0 && k < 15) {
        return 0;
    }
    if (tpc1 < 0 || tpc1 > 33 || tpc2 < 0 || tpc2 > 33) {
        return 0;
    }
    const int d = std::abs(tpc2 - tpc1);
    return 4 * (kEnharmonicSpelling[k][tpc1] + kEnharmonicSpelling[k][tpc2]) + (d < 13 ? kPsIntervalPenalty[d] : 3);
}

// Bit k of the 9-bit pattern picks column 0 or 1 at position k, and position 9 always uses column
// 0. Both tables are scored for every pattern, and ties between them go to kPsTab2. A later
// pattern replaces the best only if it is strictly cheaper. A bad window or key returns a default
// answer.
SpellingAnswer computeWindow(const std::vector<SpellingInput>& notes, int start, int end)
{
    constexpr int kPositions = 10;
    int pc[kPositions];
    int key[kPositions];
    const int length = end - start;
    ON_ASSERT_FAILED(length >= 1 && length <= kPositions && start >= 0 && static_cast<size_t>(end) <= notes.size()) {
        return SpellingAnswer();
    }
    for (int k = 0; k < length; ++k) {
        const SpellingInput& n = notes[static_cast<size_t>(start + k)];
        if (!psKeyIsValid(n.key)) {
            LOGD("illegal key at tick %d: %d, window %d-%d", n.tick, n.key, start, end);
            return SpellingAnswer();
        }
        pc[k] = psMod(n.pitch, 12);
        key[k] = n.key + 7;
    }
    // Short windows are padded to ten positions with the last note and key, so every pattern is
    // scored over nine pairs.
    for (int k = length; k < kPositions; ++k) {
        pc[k] = pc[length - 1];
        key[k] = key[length - 1];
    }

    SpellingAnswer best;
    // Each pair costs at most 4 * 200 + 3 = 803, so nine pairs total below 10000 and some pattern
    // is always chosen.
    int bestPenalty = 10000;
    for (int j = 0; j < 512; ++j) {
        int penalty1 = 0;
        int penalty2 = 0;
        int prev1 = kPsTab1[pc[0]][j & 1];
        int prev2 = kPsTab2[pc[0]][j & 1];
        for (int k = 1; k < kPositions; ++k) {
            const int bit = k < 9 ? (j >> k) & 1 : 0;
            const int s1 = kPsTab1[pc[k]][bit];
            const int s2 = kPsTab2[pc[k]][bit];
            // Each pair is scored in the key of its later note.
            penalty1 += spellingPenalty(prev1, s1, key[k]);
            penalty2 += spellingPenalty(prev2, s2, key[k]);
            prev1 = s1;
            prev2 = s2;
        }
        const bool flat = !(penalty1 < penalty2);
        const int penalty = flat ? penalty2 : penalty1;
        if (penalty < bestPenalty) {
            bestPenalty = penalty;
            best.flatTable = flat;
            best.pattern = j;
        }
    }
    return best;
}

int spellingTpc(int idx, int pitch, const SpellingAnswer& answer)
{
    // idx is the note's position in the window the answer came from, not in the whole list.
    const int bit = (answer.pattern >> idx) & 1;
    const int pc = psMod(pitch, 12);
    return answer.flatTable ? kPsTab2[pc][bit] : kPsTab1[pc][bit];
}

// Each note is fixed by a window that gives it neighbours on both sides. The first window fixes
// notes 0..5, or all notes when there are nine or fewer. Each later window fixes its middle three,
// and the last window also fixes its tail. Example, n = 12: window 0..8 fixes 0..5, then window
// 3..11 fixes 6..8 and 9..11. An empty list returns an empty result.
std::vector<int> spellPitchList(const std::vector<SpellingInput>& notes)
{
    const int n = static_cast<int>(notes.size());
    std::vector<int> result(notes.size(), TPC_INVALID);
    if (n < 1) {
        return result;
    }
    auto apply = [&](const SpellingAnswer& a, int windowStart, int from, int to) {
        for (int i = from; i < to; ++i) {
            result[static_cast<size_t>(i)] = spellingTpc(i - windowStart, notes[static_cast<size_t>(i)].pitch, a);
        }
    };
    SpellingAnswer a = computeWindow(notes, 0, std::min(n, 9));
    apply(a, 0, 0, std::min(n, 6));
    if (n <= 9) {
        apply(a, 0, 6, n);
        return result;
    }
    for (int start = 3;; start += 3) {
        const int end = std::min(start + 9, n);
        a = computeWindow(notes, start, end);
        if (end - start >= 6) {
            apply(a, start, start + 3, start + 6);
        }
        if (start + 9 >= n) {
            apply(a, start, start + 6, n);
            break;
        }
    }
    return result;
}
}
