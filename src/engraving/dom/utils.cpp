/*
 * Converts between MIDI pitch, tonal pitch class (tpc), diatonic step, staff line and clef, and
 * between pitches and note-name strings, then provides selection and editing helpers built on
 * those conversions. The pitch helpers are layered: utPitchOfStepInKey feeds pitchKeyAdjust and
 * absStep2pitchByKey, line2pitch feeds y2pitch and both convertLine overloads, and
 * chromaticPitchSteps combines relStep, convertLine, line2pitch and the target measure's
 * accidentals. The selection helpers collect items anchored to chords, notes, measures or the
 * system, map drag positions to measures and segments, and decide which elements survive when
 * staves are added or removed. They also narrow paste targets, find the next matching lyric and a
 * tick's beat position, and reset percussion notes from a drumset. The only shared state is the
 * three time-signature symbol maps, each built once on the first call of timeSigSymIdsFromString
 * and only read after that.
 */
#include "utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "global/log.h"

#include "engraving/style/style.h"
#include "engraving/types/symnames.h"

#include "arpeggio.h"
#include "articulation.h"
#include "chord.h"
#include "chordrest.h"
#include "clef.h"
#include "drumset.h"
#include "instrument.h"
#include "key.h"
#include "laissezvib.h"
#include "lyrics.h"
#include "measure.h"
#include "note.h"
#include "noteentry.h"
#include "parenthesis.h"
#include "part.h"
#include "partialtie.h"
#include "pitchspelling.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "staff.h"
#include "tie.h"
#include "tremolosinglechord.h"
#include "tremolotwochord.h"
#include "tuplet.h"

using orva::Char;
using orva::String;

namespace tes::engraving {
namespace {
// Pitch class of each step in each key, not reduced; the same rows as the spelling tables.
int utPitchOfStepInKey(int step, int key)
{
    // kNatural holds the semitone of each step C..B; a step gets +1 if it is among the first key
    // entries of the sharp order, or -1 if among the first -key entries of the flat order. With
    // key 2, step 3 gives 5 + 1 = 6. Results are not reduced modulo 12: step 0 in key -7 gives -1
    // and step 6 in key 7 gives 12, so callers add octaves to these values.
    static constexpr int kNatural[7] = { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr int kSharpOrder[7] = { 3, 0, 4, 1, 5, 2, 6 }; // F C G D A E B
    static constexpr int kFlatOrder[7] = { 6, 2, 5, 1, 4, 0, 3 };  // B E A D G C F
    int alter = 0;
    for (int i = 0; i < key; ++i) {
        if (kSharpOrder[i] == step) {
            alter = 1;
        }
    }
    for (int i = 0; i < -key; ++i) {
        if (kFlatOrder[i] == step) {
            alter = -1;
        }
    }
    return kNatural[step] + alter;
}

// C++ % keeps the sign of the dividend, so the remainder is shifted into [0, m): utMod(-1, 12) is
// 11 and utMod(-8, 7) is 6.
int utMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

// Moves v by whole octaves until it lies in [lo, hi], keeping its value modulo 12: 130 with [0,
// 127] becomes 118, and a key of 9 with [-7, 7] becomes -3.
int utIntoRange(int v, int lo, int hi)
{
    while (v > hi) {
        v -= 12;
    }
    while (v < lo) {
        v += 12;
    }
    return v;
}

// Note names indexed by pitch class, one table spelling black keys as flats and the other as
// sharps, both using the Unicode flat and sharp signs.
const char16_t* const kUtValFlat[12] = { u"c", u"d\u266D", u"d", u"e\u266D", u"e", u"f", u"g\u266D", u"g",
                                          u"a\u266D", u"a", u"b\u266D", u"b" };
const char16_t* const kUtValSharp[12] = { u"c", u"c\u266F", u"d", u"d\u266F", u"e", u"f", u"f\u266F", u"g",
                                           u"g\u266F", u"a", u"a\u266F", u"b" };

// Without a staff or score the pitch counts as concert pitch; otherwise the score's concertPitch
// style value decides.
bool utConcertPitch(const Staff* staff)
{
    const Score* s = staff ? staff->score() : nullptr;
    return !s || s->style().value(Sid::concertPitch).value<bool>();
}
}

// Maps a pitch class to its diatonic step, with each black key on the step below it: 1 gives 0 and
// 6 gives 3. utMod lets negative pitches wrap, so -1 gives 6.
int pitch2step(int pitch)
{
    static constexpr int kTab[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    return kTab[utMod(pitch, 12)];
}

// Drops the octave: step 9 reduces to 2 and gives 4.
int step2pitch(int step)
{
    static constexpr int kTab[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return kTab[utMod(step, 7)];
}

// An invalid tpc is logged and yields step 0. The step counts seven per octave of pitch; c removes
// the octave that tpc2pitch's result carries, and a negative tpc2pitch value instead adds 7, so
// the octave is taken from pitch / 12 alone.
int absStep(int tpc, int pitch)
{
    if (!tpcIsValid(tpc)) {
        LOGD("absStep: invalid tpc %d", tpc);
        return 0;
    }
    const int tp = tpc2pitch(tpc);
    const int c = tp >= 0 ? 7 * (tp / 12) : -7;
    return tpc2step(tpc) + 7 * (pitch / 12) - c;
}

// The pitch is first spelled in C major with the nearest spelling, then counted as an absolute
// step.
int absStep(int pitch)
{
    return absStep(pitch2tpc(pitch, Key::C, Prefer::Nearest), pitch);
}

// Lines count downward from the clef's pitch offset, so a larger line number is a lower step.
int absStep(int line, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - line;
}

int relStep(int line, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - line;
}

// Same as the line form, with the line replaced by the absolute step of the spelled pitch.
int relStep(int pitch, int tpc, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - absStep(tpc, pitch);
}

// Tpc, key and pitch are first folded into their valid ranges by octave moves. alter receives the
// accidental relative to the key. The octave is computed from the pitch minus the tpc's own
// alteration, so a note spelled one step up with a sharp (tpc2alter +1), such as pitch 60 spelled
// B sharp, gives step 6 + 7 * (59 / 12) = 34 and stays below the 35 of C at pitch 60.
int pitch2absStepByKey(int pitch, int tpc, Key key, int& alter)
{
    tpc = utIntoRange(tpc, TPC_MIN, TPC_MAX);
    const Key k = static_cast<Key>(static_cast<int8_t>(utIntoRange(static_cast<int>(key), -7, 7)));
    pitch = utIntoRange(pitch, 0, 127);
    alter = tpc2alterByKey(tpc, k);
    return tpc2step(tpc) + 7 * ((pitch - tpc2alter(tpc)) / 12);
}

// Out-of-range steps are moved by one octave of steps: negative steps go up seven and steps above
// 74 go down seven. In C, step 74 is the last whose pitch fits, at 7 + 12 * 10 = 127, while step
// 75 becomes 68 and gives 5 + 12 * 9 = 113.
int absStep2pitchByKey(int step, Key key)
{
    const int k = utIntoRange(static_cast<int>(key), -7, 7);
    if (step < 0) {
        step += 7;
    }
    if (step > 74) {
        step -= 7;
    }
    return utPitchOfStepInKey(utMod(step, 7), k) + 12 * (step / 7);
}

// Unlike step2deltaPitchByKey, a key outside -7..7 is not folded into range but logged and
// answered with 0.
int pitchKeyAdjust(int step, Key key)
{
    const int k = static_cast<int>(key);
    if (k < -7 || k > 7) {
        LOGD("pitchKeyAdjust: invalid key %d", k);
        return 0;
    }
    return utPitchOfStepInKey(utMod(step, 7), k);
}

int step2deltaPitchByKey(int step, Key key)
{
    return utPitchOfStepInKey(utMod(step, 7), utIntoRange(static_cast<int>(key), -7, 7));
}

int line2pitch(int line, ClefType clef, Key key)
{
    const int s = std::max(ClefInfo::pitchOffset(clef) - line, 0);
    return clampPitch(pitchKeyAdjust(s % 7, key) + 12 * (s / 7), false);
}

int y2pitch(double y, ClefType clef, double spatium)
{
    const double l = spatium != 0.0 ? 2.0 * y / spatium : 0.0;
    const int line = std::isfinite(l) ? static_cast<int>(std::nearbyint(l)) : 0;
    return line2pitch(line, clef, Key::C);
}

// Rounds len to the nearest multiple of raster: 250 with raster 120 gives 2.08, rounded to 2, and
// so 240. The cast truncates toward zero, so a negative len such as -250 gives -1.58, then -1,
// then -120. A zero raster returns len unchanged.
int quantizeLen(int len, int raster)
{
    if (raster == 0) {
        return len;
    }
    const float q = static_cast<float>(len) / static_cast<float>(raster);
    return static_cast<int>(static_cast<double>(q) + 0.5) * raster;
}

// octaved keeps the pitch class by moving whole octaves (130 becomes 118); otherwise the value is
// clamped (130 becomes 127).
int clampPitch(int pitch, bool octaved)
{
    if (!octaved) {
        return std::clamp(pitch, 0, 127);
    }
    return utIntoRange(pitch, 0, 127);
}

// Each preference allows a window of keys, and a key outside it is moved by 12 fifths, which names
// the same sounding key. With SHARPS, -5 becomes 7; with FLATS, 5 becomes -7; with AUTO, 7 becomes
// -5 and -7 becomes 5. NONE keeps the full -7..7 window.
Key clampKey(Key key, PreferSharpFlat pref)
{
    int lo = -7;
    int hi = 7;
    switch (pref) {
    case PreferSharpFlat::SHARPS: lo = -4;
        break;
    case PreferSharpFlat::FLATS: hi = 4;
        break;
    case PreferSharpFlat::AUTO: lo = -6;
        hi = 6;
        break;
    case PreferSharpFlat::NONE:
        break;
    }
    int k = static_cast<int>(key);
    while (k < lo) {
        k += 12;
    }
    while (k > hi) {
        k -= 12;
    }
    return static_cast<Key>(static_cast<int8_t>(k));
}

// Pitches outside 0..127 give "----". The octave number is pitch / 12 - 1, so 60 gives "c4".
// Pitches below 12 are upper-cased, so 0 gives "C-1".
String pitch2string(int pitch, bool useFlats)
{
    if (pitch < 0 || pitch > 127) {
        return String(u"----");
    }
    String name(useFlats ? kUtValFlat[pitch % 12] : kUtValSharp[pitch % 12]);
    if (pitch < 12) {
        name = name.toUpper();
    }
    return name + String::number(pitch / 12 - 1);
}

// Only the last character is read as the octave digit, and a minus sign anywhere marks it
// negative, so octaves run from -1 to 9. "c4" gives 0 + 48 + 12 = 60. "C-1" strips the digit and
// the minus, lowers the name to "c", and gives 0 - 12 + 12 = 0. Names must use the Unicode sharp
// or flat sign, so "c#4" returns -1.
int string2pitch(const String& s)
{
    if (s == u"----" || s.empty()) {
        return -1;
    }
    const Char last = s.at(s.size() - 1);
    if (!Char::isDigit(last)) {
        return -1;
    }
    const bool negative = s.contains(Char(u'-'));
    int octave = last.digitValue();
    if (negative) {
        octave = -octave;
    }
    if (octave < -1 || octave > 9) {
        return -1;
    }
    String name = s.left(s.size() - 1);
    if (negative) {
        name.remove(Char(u'-'));
    }
    name = name.toLower();
    for (int i = 0; i < 12; ++i) {
        if (name == kUtValFlat[i] || name == kUtValSharp[i]) {
            return i + 12 * octave + 12;
        }
    }
    return -1;
}

// The first character is copied unchanged, so a leading B stays a note name. Every later character
// is lower-cased, with '#' turned into the sharp sign and 'b' into the flat sign: "Bb3" becomes
// "B♭3".
String convertPitchStringFlatsAndSharpsToUnicode(const String& s)
{
    if (s.empty()) {
        return String();
    }
    String out(s.at(0));
    for (size_t i = 1; i < s.size(); ++i) {
        const char16_t c = Char::toLower(s.at(i));
        out.append(Char(c == u'#' ? u'\u266F' : (c == u'b' ? u'\u266D' : c)));
    }
    return out;
}

// In concert pitch the stored pitch and tpc1 are used. Otherwise the instrument's chromatic
// transposition at tick is subtracted and tpc2 is used; this branch is only reached with a staff,
// because utConcertPitch answers true without one. A missing tpc is spelled from the key at tick,
// or from C without a staff.
void noteValToEffectivePitchAndTpc(const NoteVal& nval, const Staff* staff, const Fraction& tick, int& epitch,
                                   int& tpc)
{
    if (utConcertPitch(staff)) {
        epitch = nval.pitch;
        tpc = nval.tpc1;
    } else {
        const Part* part = staff->part();
        const Instrument* instr = part ? part->instrument(tick) : nullptr;
        epitch = nval.pitch - (instr ? instr->transpose().chromatic : 0);
        tpc = nval.tpc2;
    }
    if (tpc == TPC_INVALID) {
        const Key key = staff ? staff->keySigEvent(tick).key() : Key::C;
        tpc = pitch2tpc(epitch, key, Prefer::Nearest);
    }
}

// A drum staff whose instrument has a drumset takes the drumset's line for the pitch. A pitch of
// -1 takes the staff type's middle line, or 4 without a staff type. Every other value goes through
// the effective pitch and spelling into a line under the clef at tick.
int noteValToLine(const NoteVal& nval, const Staff* staff, const Fraction& tick)
{
    if (!staff) {
        return Note::kInvalidLine;
    }
    if (staff->isDrumStaff(tick)) {
        const Part* part = staff->part();
        const Instrument* instr = part ? part->instrument(tick) : nullptr;
        if (instr && instr->drumset()) {
            return instr->drumset()->line(nval.pitch);
        }
    }
    if (nval.pitch == -1) {
        const StaffType* st = staff->staffType(tick);
        return st ? st->middleLine() : 4;
    }
    int epitch = 0;
    int tpc = TPC_INVALID;
    noteValToEffectivePitchAndTpc(nval, staff, tick, epitch, tpc);
    return relStep(epitch, tpc, staff->clef(tick));
}

// The tpc's alteration is cast straight to AccidentalVal, so the enum is read by its numeric
// value. No pitch, no staff, a drum staff or an invalid spelling all give NATURAL.
AccidentalVal noteValToAccidentalVal(const NoteVal& nval, const Staff* staff, const Fraction& tick)
{
    if (nval.pitch == -1 || !staff || staff->isDrumStaff(tick)) {
        return AccidentalVal::NATURAL;
    }
    int epitch = 0;
    int tpc = TPC_INVALID;
    noteValToEffectivePitchAndTpc(nval, staff, tick, epitch, tpc);
    if (!tpcIsValid(tpc)) {
        return AccidentalVal::NATURAL;
    }
    return static_cast<AccidentalVal>(static_cast<int8_t>(tpc2alter(tpc)));
}

// Finds the line under clef to that carries the same C-major pitch as line under clef from. The
// first loop walks to larger, lower line numbers until the pitch is no higher than goal. The
// second loop steps back toward smaller numbers while the pitch is below goal. Both loops stop at
// the 0 and 127 pitch limits so they cannot run forever.
int convertLine(int line, ClefType from, ClefType to)
{
    const int goal = line2pitch(line, from, Key::C);
    int l = line;
    int h = 0;
    do {
        h = line2pitch(l, to, Key::C);
        ++l;
    } while (h > goal && h < 127);
    do {
        --l;
        h = line2pitch(l, to, Key::C);
    } while (h < goal && h > 0);
    return l;
}
}

// ---------------------------------------------------------------------------------------------
// Guitar bends and note lines
// ---------------------------------------------------------------------------------------------

orva::String tes::engraving::bendAmountToString(int fulls, int quarts, bool useFractionCharacters)
{
    // Zero fulls are left out, and the sign of quarts is dropped. A quarter count outside 1..3
    // returns only the fulls, which may be empty. One full and two quarters gives "1½" with
    // fraction characters, or "1 1/2" without them.
    orva::String s = fulls != 0 ? orva::String::number(fulls) : orva::String();
    const int q = quarts < 0 ? -quarts : quarts;
    if (q < 1 || q > 3) {
        return s;
    }
    if (useFractionCharacters) {
        static const char16_t* const fractions[] = { u"\u00BC", u"\u00BD", u"\u00BE" };
        s += orva::String(fractions[q - 1]);
    } else {
        static const char16_t* const plain[] = { u"1/4", u"1/2", u"3/4" };
        if (!s.empty()) {
            s += u" ";
        }
        s += orva::String(plain[q - 1]);
    }
    return s;
}

// Each note's clef is read from its staff at its chord's tick, or at the note's own tick without a
// chord. A null note or a note without a staff counts as treble (G).
int tes::engraving::convertLine(int line, const Note* from, const Note* to)
{
    auto clefOf = [](const Note* n) {
        const Chord* c = n ? n->chord() : nullptr;
        const Staff* st = n ? n->staff() : nullptr;
        return st ? st->clef(c ? c->tick() : n->tick()) : ClefType::G;
    };
    return convertLine(line, clefOf(from), clefOf(to));
}

// Gives the semitone distance for moving note by nominalDiatonicSteps lines, counting any
// accidental already valid at the destination in the target's measure. Zero steps, a missing chord
// or a missing score give 0.
int tes::engraving::chromaticPitchSteps(const Note* note, const Note* target, int nominalDiatonicSteps)
{
    const Chord* chordL = note ? note->chord() : nullptr;
    const Chord* chordR = target ? target->chord() : nullptr;
    const Score* score = note ? note->score() : nullptr;
    if (nominalDiatonicSteps == 0 || !chordL || !chordR || !score) {
        return 0;
    }
    // An unset line is recomputed from the note's effective pitch and spelling under its own
    // staff's clef.
    int line = note->line();
    if (line == Note::kInvalidLine) {
        const Staff* own = note->staff();
        const ClefType clef = own ? own->clef(note->tick()) : ClefType::G;
        line = relStep(note->epitch(), note->tpc(), clef);
    }
    // Smaller line numbers are higher, so subtracting a positive step count moves the line up. l
    // is the same pitch seen on the target note's staff, where the accidental is looked up.
    const int e = line - nominalDiatonicSteps;
    const int l = convertLine(e, note, target);

    // The staff the start chord is drawn on (a cross-staff chord counts where it is drawn).
    const staff_idx_t vStaff = chordL->vStaffIdx();
    // A chord with no drawn staff index yields 0.
    const Staff* staff = vStaff != orva::nidx ? score->staff(vStaff) : nullptr;
    Segment* seg = chordL->segment();
    if (!staff || !seg) {
        return 0;
    }
    const ClefType clef = staff->clef(chordL->tick());
    Segment* segR = chordR->segment();
    const Measure* mR = segR ? segR->measure() : nullptr;
    int result = 0;
    // Track indices are staffIdx * kVoices + voice. Only voices holding a chord drawn on the same
    // staff count, and result keeps the value from the last such voice. On an unpitched staff the
    // step count itself is returned.
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        const EngravingItem* el = seg->element(vStaff * kVoices + v);
        if (!el || !el->isChord() || static_cast<const Chord*>(el)->vStaffIdx() != vStaff) {
            continue;
        }
        if (!staff->isPitchedStaff(seg->tick())) {
            result = nominalDiatonicSteps;
            continue;
        }
        bool error = false;
        const AccidentalVal a = mR ? mR->findAccidental(segR, chordR->vStaffIdx(), l, error) : AccidentalVal::NATURAL;
        // The C-major pitch of the moved line, plus the accidental in force there, minus the
        // current pitch. A failed accidental lookup counts as natural.
        result = line2pitch(e, clef, Key::C) + static_cast<int>(error ? AccidentalVal::NATURAL : a) - note->epitch();
    }
    return result;
}

// --- selection helpers: item collectors, time-signature symbols, instrument track ids ---

namespace tes::engraving {
namespace {
using UtilsTimeSigMap = std::unordered_map<char16_t, SymId>;

//! The characters shared by every style, with their normal-style symbols.
const std::array<std::pair<char16_t, SymId>, 23> kUtilsTimesigBase = { {
    { u'+', SymId::timeSigPlusSmall },
    { u'0', SymId::timeSig0 }, { u'1', SymId::timeSig1 }, { u'2', SymId::timeSig2 },
    { u'3', SymId::timeSig3 }, { u'4', SymId::timeSig4 }, { u'5', SymId::timeSig5 },
    { u'6', SymId::timeSig6 }, { u'7', SymId::timeSig7 }, { u'8', SymId::timeSig8 },
    { u'9', SymId::timeSig9 },
    { u'C', SymId::timeSigCommon },
    { u'(', SymId::timeSigParensLeftSmall }, { u')', SymId::timeSigParensRightSmall },
    { u'[', SymId::timeSigBracketLeftSmall }, { u']', SymId::timeSigBracketRightSmall },
    { u'\u00A2', SymId::timeSigCutCommon },
    { u'\u00BD', SymId::timeSigFractionHalf },
    { u'\u00BC', SymId::timeSigFractionQuarter },
    { u'*', SymId::timeSigMultiply }, { u'X', SymId::timeSigMultiply }, { u'x', SymId::timeSigMultiply },
    { u'\u00D7', SymId::timeSigMultiply },
} };

//! The normal symbol's counterpart in another style, by name: the fonts name them alike.
SymId utilsStyledTimeSigSym(SymId normal, const char* suffix)
{
    // Appends the suffix to the normal symbol's name and looks that name up again; whatever comes
    // back is stored as-is, and noSym entries are skipped in timeSigSymIdsFromString.
    const std::string name = std::string(SymNames::nameForSymId(normal).ascii(), SymNames::nameForSymId(normal).size()) + suffix;
    return SymNames::symIdByName(orva::AsciiStringView(name.c_str(), name.size()));
}

// Narrow and large maps hold only the shared characters with suffixed symbols. The normal map also
// holds the mensural prolation characters, so those characters produce no symbol in the other two
// styles.
UtilsTimeSigMap utilsBuildTimeSigMap(TimeSigStyle style)
{
    UtilsTimeSigMap map;
    for (const auto& [ch, sym] : kUtilsTimesigBase) {
        switch (style) {
        case TimeSigStyle::NARROW: map[ch] = utilsStyledTimeSigSym(sym, "Narrow");
            break;
        case TimeSigStyle::LARGE: map[ch] = utilsStyledTimeSigSym(sym, "Large");
            break;
        case TimeSigStyle::NORMAL: map[ch] = sym;
            break;
        }
    }
    if (style == TimeSigStyle::NORMAL) {
        map[u'\uE910'] = SymId::mensuralProlation1;
        map[u'O'] = SymId::mensuralProlation2;
        map[u'\uE911'] = SymId::mensuralProlation2;
        map[u'\u00D8'] = SymId::mensuralProlation3;
        map[u'\uE912'] = SymId::mensuralProlation3;
        const SymId prolations[] = { SymId::mensuralProlation4, SymId::mensuralProlation5, SymId::mensuralProlation6,
                                     SymId::mensuralProlation7, SymId::mensuralProlation8, SymId::mensuralProlation9 };
        // Six consecutive code points, starting at U+E913, are mapped in order to prolations 4
        // through 9.
        for (size_t i = 0; i < std::size(prolations); ++i) {
            map[static_cast<char16_t>(0xE913 + i)] = prolations[i];
        }
        map[u'\uE919'] = SymId::mensuralProlation10;
        map[u'\uE91A'] = SymId::mensuralProlation11;
    }
    return map;
}
}

// The three maps are static locals, built once on first use; C++ makes that construction
// thread-safe, and after it they are only read. Each recognised character adds one symbol, in text
// order, and any other character is skipped: "3/4" gives timeSig3 and timeSig4.
std::vector<SymId> timeSigSymIdsFromString(const orva::String& text, TimeSigStyle style)
{
    static const UtilsTimeSigMap normal = utilsBuildTimeSigMap(TimeSigStyle::NORMAL);
    static const UtilsTimeSigMap narrow = utilsBuildTimeSigMap(TimeSigStyle::NARROW);
    static const UtilsTimeSigMap large = utilsBuildTimeSigMap(TimeSigStyle::LARGE);
    const UtilsTimeSigMap& map = style == TimeSigStyle::NARROW ? narrow : style == TimeSigStyle::LARGE ? large : normal;

    std::vector<SymId> result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto it = map.find(text.at(i).unicode());
        if (it != map.end() && it->second != SymId::noSym) {
            result.push_back(it->second);
        }
    }
    return result;
}

// The instrument is taken at the item's tick, since a part may change instrument over time.
// Without an item or part an empty id is returned.
InstrumentTrackId makeInstrumentTrackId(const EngravingItem* item)
{
    const Part* part = item ? item->part() : nullptr;
    if (!part) {
        return InstrumentTrackId();
    }
    return InstrumentTrackId { part->id(), part->instrumentId(item->tick()) };
}

// Nested tuplets are descended through their last element until a chord or rest is reached, and
// its segment is returned. An empty tuplet, or a last element of another kind, gives nullptr.
Segment* skipTuplet(Tuplet* t)
{
    DurationElement* de = t;
    while (de && de->isTuplet()) {
        const std::vector<DurationElement*>& els = static_cast<Tuplet*>(de)->elements();
        de = els.empty() ? nullptr : els.back();
    }
    return (de && de->isChordRest()) ? static_cast<ChordRest*>(de)->segment() : nullptr;
}

// The duration is divided by the time stretch, then each enclosing tuplet, innermost first, scales
// it by denominator over numerator. With stretch 1, a quarter inside a 3:2 tuplet gives 1/4 * 2/3
// = 1/6, and inside two nested 3:2 tuplets gives 1/9.
Fraction actualTicks(const Fraction& duration, const Tuplet* tuplet, const Fraction& timeStretch)
{
    Fraction f = duration / timeStretch;
    for (const Tuplet* t = tuplet; t; t = t->tuplet()) {
        f *= Fraction(t->ratio().denominator(), t->ratio().numerator());
    }
    return f;
}

// Appends to the given vectors without clearing them. Chords and rests moved to another staff are
// skipped, and so are measure rests.
void collectChordsAndRest(Segment* s, staff_idx_t staffIdx, std::vector<Chord*>& chords, std::vector<Rest*>& rests)
{
    if (!s || staffIdx == orva::nidx) {
        return;
    }
    for (track_idx_t track = staffIdx * kVoices; track < staffIdx * kVoices + kVoices; ++track) {
        EngravingItem* e = s->element(track);
        if (!e || !e->isChordRest() || static_cast<ChordRest*>(e)->staffMove() != 0) {
            continue;
        }
        if (e->isChord()) {
            chords.push_back(static_cast<Chord*>(e));
        } else if (e->isRest() && static_cast<Rest*>(e)->durationType().type() != DurationType::V_MEASURE) {
            rests.push_back(static_cast<Rest*>(e));
        }
    }
}

// Lyrics are collected for any chord or rest. Chords also give their arpeggio, tremolos,
// articulations, attached elements and grace notes, together with each grace note's articulations
// and single-chord tremolo. The set holds each item once.
ElementSet collectElementsAnchoredToChordRest(const ChordRest* cr)
{
    ElementSet result;
    if (!cr) {
        return result;
    }
    for (Lyrics* l : cr->lyrics()) {
        result.insert(static_cast<EngravingItem*>(l));
    }
    if (!cr->isChord()) {
        return result;
    }
    const Chord* chord = static_cast<const Chord*>(cr);
    auto addIf = [&result](EngravingItem* e) {
        if (e) {
            result.insert(e);
        }
    };
    addIf(static_cast<EngravingItem*>(chord->arpeggio()));
    addIf(static_cast<EngravingItem*>(chord->tremoloTwoChord()));
    addIf(static_cast<EngravingItem*>(chord->tremoloSingleChord()));
    for (Articulation* a : chord->articulations()) {
        addIf(a);
    }
    for (EngravingItem* e : chord->el()) {
        addIf(e);
    }
    for (Chord* grace : chord->graceNotes()) {
        addIf(grace);
        for (Articulation* a : grace->articulations()) {
            addIf(a);
        }
        addIf(static_cast<EngravingItem*>(grace->tremoloSingleChord()));
    }
    return result;
}

// withForward and withBackward decide whether ties and spanners leaving or reaching the note are
// included. Fingerings and the note's parentheses are always included.
ElementSet collectElementsAnchoredToNote(const Note* note, bool withForward, bool withBackward)
{
    ElementSet result;
    if (!note) {
        return result;
    }
    // Only what is drawn: a line without segments has nothing to select or delete.
    auto addDrawn = [&result](Spanner* sp) {
        if (sp && !sp->spannerSegments().empty()) {
            result.insert(sp);
        }
    };
    addDrawn(note->laissezVib());
    addDrawn(note->incomingPartialTie());
    addDrawn(note->outgoingPartialTie());
    for (EngravingItem* e : note->el()) {
        if (e->type() == ElementType::FINGERING) {
            result.insert(e);
        }
    }
    if (withForward) {
        addDrawn(note->tieFor());
        for (Spanner* sp : note->spannerFor()) {
            addDrawn(sp);
        }
    }
    if (withBackward) {
        addDrawn(note->tieBack());
        for (Spanner* sp : note->spannerBack()) {
            addDrawn(sp);
        }
    }
    if (const Chord* chord = note->chord()) {
        if (const NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(note)) {
            if (info->leftParen) {
                result.insert(info->leftParen);
            }
            if (info->rightParen) {
                result.insert(info->rightParen);
            }
        }
    }
    return result;
}

// Needs a non-empty range and a spanner that begins and ends on notes; anything else asserts and
// answers false. A start before rangeStart fails, a missing end segment passes, and the end test
// includes rangeEnd itself.
bool noteAnchoredSpannerIsInRange(const Spanner* sp, const Fraction& rangeStart, const Fraction& rangeEnd)
{
    ON_ASSERT_FAILED(rangeStart < rangeEnd) {
        return false;
    }
    const EngravingItem* startElement = sp ? sp->startElement() : nullptr;
    const EngravingItem* endElement = sp ? sp->endElement() : nullptr;
    ON_ASSERT_FAILED(startElement && startElement->isNote() && endElement && endElement->isNote()) {
        LOGD() << "Cannot calculate isInRange - might be a partial tie or laissez vibrer";
        return false;
    }
    const Segment* startSeg = static_cast<const Note*>(startElement)->chord()->segment();
    if (startSeg && startSeg->tick() < rangeStart) {
        return false;
    }
    const Segment* endSeg = static_cast<const Note*>(endElement)->chord()->segment();
    if (!endSeg) {
        return true;
    }
    return endSeg->tick() <= rangeEnd;
}
}
// --- end of selection helpers ---

// --- selection helpers: note order, system objects, paste targets, lyrics and beats ---
#include "global/profiler/profiler.h"

#include "actionicon.h"
#include "fretdiagram.h"
#include "harmony.h"
#include "keysig.h"
#include "measurerepeat.h"
#include "select.h"
#include "sig.h"
#include "stafftype.h"
#include "system.h"
#include "timesig.h"

namespace tes::engraving {
// Returns a positive value when a sits on a smaller line number than b. Tab staffs skip the line
// test and compare strings, and pitch breaks the remaining ties.
int compareNotesPos(const Note* a, const Note* b)
{
    const Staff* st = a->staff();
    const StaffType* stt = st ? st->staffType(a->tick()) : nullptr;
    if (a->line() != b->line() && !(stt && stt->isTabStaff())) {
        return b->line() - a->line();
    }
    if (a->string() != b->string()) {
        return b->string() - a->string();
    }
    return a->pitch() - b->pitch();
}

// Notes on larger line numbers, then lower pitches, come first. For equal line and pitch, a note
// without an incoming tie is never first. A note with one comes first against a note with no tie
// or a partial tie. Otherwise the tie start notes decide, by unison index within one chord, or
// else by chord order.
bool noteIsBefore(const Note* a, const Note* b)
{
    if (a->line() != b->line()) {
        return b->line() < a->line();
    }
    if (a->pitch() != b->pitch()) {
        return a->pitch() < b->pitch();
    }
    const Tie* ta = a->tieBack();
    const Tie* tb = b->tieBack();
    if (!ta) {
        return false;
    }
    if (!tb || tb->type() == ElementType::PARTIAL_TIE) {
        return true;
    }
    const Note* sa = ta->startNote();
    const Note* sb = tb->startNote();
    if (!sa || !sb) {
        return false;
    }
    if (sa->chord() == sb->chord()) {
        return sa->unisonIndex() < sb->unisonIndex();
    }
    return sa->chord() && sa->chord()->isBefore(sb->chord());
}

// A time-tick segment is swapped for the chord-rest segment at the same measure-relative tick, if
// its measure has one; any other segment is returned unchanged.
Segment* segmentOrChordRestSegmentAtSameTick(Segment* segment)
{
    ON_ASSERT_FAILED(segment) {
        return nullptr;
    }
    if (segment->isTimeTickType() && segment->measure()) {
        if (Segment* cr = segment->measure()->findSegmentR(SegmentType::ChordRest, segment->rtick())) {
            return cr;
        }
    }
    return segment;
}

// measure and staffIdx are in-out: the current measure's system is the preferred system, and the
// current staff index is a search hint. Both are written only when a measure and a valid staff are
// found.
bool dragPositionToMeasure(const orva::PointF& pos, Score* score, Measure** measure, staff_idx_t* staffIdx,
                           double spacingFactor)
{
    if (!score || !measure || !staffIdx) {
        return false;
    }
    const System* preferred = *measure ? (*measure)->system() : nullptr;
    Measure* m = score->searchMeasure(pos, preferred, spacingFactor, 1.0);
    const System* sys = m ? m->system() : nullptr;
    if (!sys) {
        return false;
    }
    const staff_idx_t i = sys->searchStaff(pos.y() - sys->canvasPos().y(), *staffIdx, spacingFactor);
    if (i == orva::nidx || i >= score->nstaves() || !score->staff(i)) {
        return false;
    }
    *measure = m;
    *staffIdx = i;
    return true;
}

bool dragPositionToSegment(const orva::PointF& pos, const Measure* measure, staff_idx_t staffIdx, Segment** segment,
                           double spacingFactor, bool allowTimeAnchor)
{
    if (!measure || !segment || staffIdx == orva::nidx) {
        return false;
    }
    // Time-tick segments are searched only when allowTimeAnchor is set, and a found one is
    // replaced by the chord-rest segment at its tick. segment is used as a search hint and always
    // overwritten, even with nullptr.
    const SegmentType types = allowTimeAnchor ? (SegmentType::ChordRest | SegmentType::TimeTick) : SegmentType::ChordRest;
    const track_idx_t strack = staffIdx * kVoices;
    Segment* s = measure->searchSegment(pos.x() - measure->canvasPos().x(), types, strack, strack + kVoices,
                                        *segment, spacingFactor);
    if (s && s->isTimeTickType()) {
        s = segmentOrChordRestSegmentAtSameTick(s);
    }
    *segment = s;
    return s != nullptr;
}

// Compares staff tops including each staff's y offset; a missing system or staff gives 0.
double yStaffDifference(const System* s1, const System* s2, staff_idx_t staffIdx)
{
    const SysStaff* a = s1 ? s1->staff(staffIdx) : nullptr;
    const SysStaff* b = s2 ? s2->staff(staffIdx) : nullptr;
    if (!a || !b) {
        return 0.0;
    }
    return (a->bbox().top() + a->yOffset()) - (b->bbox().top() + b->yOffset());
}

namespace {
// A top system object stays on its staff when the staff after the range does not take it over.
bool utilsKeepsTopSystemObject(const EngravingItem* item, staff_idx_t end)
{
    // Returns true for a top system object when the staff at end is missing or is not a
    // system-object staff, so no staff below takes the object over.
    if (!item->isTopSystemObject()) {
        return false;
    }
    const Staff* next = item->score() ? item->score()->staff(end) : nullptr;
    return !next || !next->isSystemObjectStaff();
}
}

// In a single-staff score everything may be removed. An end of 0 means the one staff at start.
// Items outside [start, end) stay, and so do top system objects that no following staff takes
// over.
bool allowRemoveWhenRemovingStaves(const EngravingItem* item, staff_idx_t start, staff_idx_t end)
{
    if (!item || start == orva::nidx || end == orva::nidx || item->staffIdx() == orva::nidx) {
        return false;
    }
    if (item->score() && item->score()->nstaves() == 1) {
        return true;
    }
    if (end == 0) {
        end = start + 1;
    }
    const staff_idx_t staff = item->staffIdx();
    if (staff < start || staff >= end) {
        return false;
    }
    return !utilsKeepsTopSystemObject(item, end);
}

bool moveDownWhenAddingStaves(const EngravingItem* item, staff_idx_t start, staff_idx_t end)
{
    // Items above start never move. An end of 0 is read as start + 1, and top system objects that
    // no staff at end takes over stay in place.
    if (!item || start == orva::nidx || end == orva::nidx || item->staffIdx() == orva::nidx || item->staffIdx() < start) {
        return false;
    }
    if (end == 0) {
        end = start + 1;
    }
    return !utilsKeepsTopSystemObject(item, end);
}

bool isFirstSystemKeySig(const KeySig* ks)
{
    // True only for a key signature whose parent segment lies at the tick of its system's first
    // measure.
    const EngravingObject* parent = ks ? ks->explicitParent() : nullptr;
    const Segment* seg = parent && parent->isSegment() ? static_cast<const Segment*>(parent) : nullptr;
    const Measure* m = seg ? seg->measure() : nullptr;
    const System* sys = m ? m->system() : nullptr;
    if (!sys || !sys->firstMeasure()) {
        return false;
    }
    return ks->tick() == sys->firstMeasure()->tick();
}

// Only tracks whose own element in s is missing or not a rest are checked. Every earlier
// chord-rest segment in the chain is scanned, and a chord is collected when its start plus its
// actual length passes s's tick; both ticks are measure-relative. Results are appended.
void collectChordsOverlappingRests(Segment* s, staff_idx_t staffIdx, std::vector<Chord*>& chords)
{
    if (!s || staffIdx == orva::nidx) {
        return;
    }
    std::vector<track_idx_t> tracks;
    for (track_idx_t t = staffIdx * kVoices; t < staffIdx * kVoices + kVoices; ++t) {
        const EngravingItem* e = s->element(t);
        if (!e || !e->isRest()) {
            tracks.push_back(t);
        }
    }
    const Fraction rtick = s->rtick();
    for (Segment* p = s->prev(); p; p = p->prev()) {
        if (!p->isChordRestType()) {
            continue;
        }
        for (track_idx_t t : tracks) {
            EngravingItem* e = p->element(t);
            if (e && e->isChord() && p->rtick() + static_cast<Chord*>(e)->actualTicks() > rtick) {
                chords.push_back(static_cast<Chord*>(e));
            }
        }
    }
}

// With no staves given, only top system objects are taken; otherwise an item is taken when its
// staff is in the list.
std::vector<EngravingItem*> collectSystemObjects(const Score* score, const std::vector<Staff*>& staves)
{
    PROFILE_FUNCTION();
    std::vector<EngravingItem*> result;
    if (!score) {
        return result;
    }
    auto takes = [&](const EngravingItem* e) {
        if (staves.empty()) {
            return e->isTopSystemObject();
        }
        return std::find(staves.begin(), staves.end(), e->staff()) != staves.end();
    };
    // Time signatures are collected only when the style places them other than normally, and then
    // from staff 0 when no staves are given.
    const bool normalPlacement = score->style().value(Sid::timeSigPlacement).value<TimeSigPlacement>()
                                 == TimeSigPlacement::NORMAL;
    for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (EngravingItem* e : m->el()) {
            if (e->systemFlag() && e->type() != ElementType::LAYOUT_BREAK && takes(e)) {
                result.push_back(e);
            }
        }
        for (Segment* s = m->first(); s; s = s->next()) {
            if (s->isChordRestType() || s->isTimeTickType() || s->isEndBarLineType()) {
                for (EngravingItem* a : s->annotations()) {
                    if (a->systemFlag() && takes(a)) {
                        result.push_back(a);
                    }
                }
            }
            if (!normalPlacement && (s->segmentType() & SegmentType::TimeSigType) != SegmentType::Invalid) {
                for (EngravingItem* e : s->elist()) {
                    if (!e || !e->isTimeSig()) {
                        continue;
                    }
                    const bool take = staves.empty() ? e->staffIdx() == 0
                                      : std::find(staves.begin(), staves.end(), e->staff()) != staves.end();
                    if (take) {
                        result.push_back(e);
                    }
                }
            }
        }
    }
    for (const auto& [tick, sp] : score->spannerMap().map()) {
        if (sp->systemFlag() && takes(sp)) {
            result.push_back(sp);
        }
    }
    return result;
}

namespace {
// Keeps the first item of each measure, in input order; items without a measure are dropped.
std::vector<EngravingItem*> utilsOnePerMeasure(const std::vector<EngravingItem*>& items)
{
    std::vector<EngravingItem*> out;
    std::vector<const MeasureBase*> seen;
    for (EngravingItem* e : items) {
        const MeasureBase* mb = e->findMeasureBase();
        if (mb && std::find(seen.begin(), seen.end(), mb) == seen.end()) {
            seen.push_back(mb);
            out.push_back(e);
        }
    }
    return out;
}

// Keeps the first item of each staff index, in input order.
std::vector<EngravingItem*> utilsOnePerStaff(const std::vector<EngravingItem*>& items)
{
    std::vector<EngravingItem*> out;
    std::vector<staff_idx_t> seen;
    for (EngravingItem* e : items) {
        if (std::find(seen.begin(), seen.end(), e->staffIdx()) == seen.end()) {
            seen.push_back(e->staffIdx());
            out.push_back(e);
        }
    }
    return out;
}

// One item per measure and staff: measure repeats of one measure go on every staff's measure.
std::vector<EngravingItem*> utilsOnePerMeasureStaff(const std::vector<EngravingItem*>& items)
{
    std::vector<EngravingItem*> out;
    std::vector<std::pair<const MeasureBase*, staff_idx_t> > seen;
    for (EngravingItem* e : items) {
        const MeasureBase* mb = e->findMeasureBase();
        const std::pair<const MeasureBase*, staff_idx_t> key(mb, e->staffIdx());
        if (mb && std::find(seen.begin(), seen.end(), key) == seen.end()) {
            seen.push_back(key);
            out.push_back(e);
        }
    }
    return out;
}
}

// unique tells the caller whether the targets were narrowed to one per measure, staff or range
// start. A range paste of most box, marker and layout items targets only the first navigable
// element at the range start.
std::vector<EngravingItem*> filterTargetElements(const Selection& sel, EngravingItem* dropped, bool& unique)
{
    const std::vector<EngravingItem*>& all = sel.elements();
    const bool range = sel.isRange();
    auto rangeStart = [&]() {
        std::vector<EngravingItem*> out;
        if (Segment* s = sel.startSegment()) {
            if (EngravingItem* e = s->firstElementForNavigation(sel.staffStart())) {
                out.push_back(e);
            }
        }
        return out;
    };
    unique = false;
    if (!dropped) {
        return all;
    }
    switch (dropped->type()) {
    case ElementType::MEASURE_NUMBER:
        unique = true;
        return utilsOnePerMeasure(all);
    case ElementType::BAR_LINE:
        unique = range;
        return range ? utilsOnePerMeasure(all) : all;
    case ElementType::MEASURE_REPEAT:
        unique = true;
        // A one-measure repeat goes on each measure of each staff, and longer repeats go once per
        // staff.
        return static_cast<const MeasureRepeat*>(dropped)->numMeasures() == 1 ? utilsOnePerMeasureStaff(all)
               : utilsOnePerStaff(all);
    case ElementType::MARKER:
    case ElementType::JUMP:
    case ElementType::STAFFTYPE_CHANGE:
    case ElementType::SPACER:
    case ElementType::MEASURE:
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        unique = true;
        return range ? rangeStart() : utilsOnePerMeasure(all);
    case ElementType::BRACKET:
        unique = true;
        return range ? rangeStart() : utilsOnePerStaff(all);
    case ElementType::ACTION_ICON: {
        const int t = int(static_cast<const ActionIcon*>(dropped)->actionType());
        // Only action types 16 to 21 are narrowed in a range; every other action icon keeps the
        // whole selection.
        if (t >= 16 && t <= 21) {
            unique = range;
            return range ? rangeStart() : all;
        }
        return all;
    }
    default:
        return all;
    }
}

Lyrics* searchNextLyrics(Segment* s, staff_idx_t staffIdx, int verse, PlacementV placement)
{
    if (!s || staffIdx == orva::nidx) {
        return nullptr;
    }
    // Each measure is checked against the one before it, not against the start: a word split by
    // a bar of rests keeps its dash, but is not joined across a repeat or jump to another ending.
    Segment* prev = s;
    // The first lyric found in track order with the same verse and placement is returned.
    for (Segment* seg = s->next1(SegmentType::ChordRest); seg; prev = seg, seg = seg->next1(SegmentType::ChordRest)) {
        if (seg->measure() != prev->measure() && !segmentsAreAdjacent(prev, seg)) {
            break;
        }
        for (track_idx_t t = staffIdx * kVoices; t < staffIdx * kVoices + kVoices; ++t) {
            EngravingItem* e = seg->element(t);
            if (!e || !e->isChordRest()) {
                continue;
            }
            for (Lyrics* l : static_cast<ChordRest*>(e)->lyrics()) {
                if (l && l->verse() == verse && l->placement() == placement) {
                    return l;
                }
            }
        }
    }
    return nullptr;
}

// An empty BeatsPosition is returned when the score, its first measure or its signature map is
// missing.
BeatsPosition findBeat(const Score* score, int tick)
{
    BeatsPosition pos;
    if (!score || !score->firstMeasure() || !score->sigmap()) {
        return pos;
    }
    int bar = 0;
    int beat = 0;
    int ticks = 0;
    const TimeSigMap* sigmap = score->sigmap();
    sigmap->tickValues(tick, &bar, &beat, &ticks);
    const SigEvent& sig = sigmap->timesig(tick);
    const int den = sig.timesig().den();
    // A beat is one denominator note: with den 4 it is a quarter of kTicksPerWhole, and ticks
    // halfway into it give beat + 0.5. A zero denominator falls back to a whole note. Bars and
    // beats are zero-based, so lastBeat is the numerator minus 1.
    const int ticksPerBeat = den > 0 ? Fraction::kTicksPerWhole / den : Fraction::kTicksPerWhole;
    pos.bar = bar;
    pos.lastBar = score->measures() ? score->measures()->size() - 1 : 0;
    pos.beat = beat + double(ticks) / double(ticksPerBeat);
    pos.lastBeat = int(sig.timesig().numerator()) - 1;
    return pos;
}

bool isElementInFretBox(const EngravingItem* item)
{
    // Only fret diagrams and chord symbols can sit in a fret box; other items give false.
    if (!item) {
        return false;
    }
    if (item->type() == ElementType::FRET_DIAGRAM) {
        return static_cast<const FretDiagram*>(item)->isInFretBox();
    }
    if (item->isHarmony()) {
        return static_cast<const Harmony*>(item)->isInFretBox();
    }
    return false;
}

void updatePercussionNotes(Chord* chord, const Drumset* drumset)
{
    PROFILE_FUNCTION();
    if (!chord) {
        return;
    }
    // Grace notes are updated first, recursively, through the same rules.
    for (Chord* g : chord->graceNotes()) {
        updatePercussionNotes(g, drumset);
    }
    // The notes are copied, so the loop does not depend on the chord's own vector while it changes
    // note properties.
    const std::vector<Note*> notes = chord->notes();
    for (Note* n : notes) {
        if (!drumset || !drumset->isValid(n->pitch())) {
            n->setLine(0);
            continue;
        }
        if (n->fixed()) {
            continue;
        }
        n->undoChangeProperty(Pid::HEAD, drumset->noteHead(n->pitch()));
        n->setLine(drumset->line(n->pitch()));
    }
}
}
// --- end of note order and paste target helpers ---
