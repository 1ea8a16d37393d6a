#include "utils.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "clef.h"
#include "drumset.h"
#include "instrument.h"
#include "key.h"
#include "noteentry.h"
#include "part.h"
#include "pitchspelling.h"
#include "score.h"
#include "note.h"
#include "staff.h"

using orva::Char;
using orva::String;

namespace tes::engraving {
namespace {
// Pitch class of each step in each key, not reduced; the same rows as the spelling tables.
int utPitchOfStepInKey(int step, int key)
{
    static constexpr int NATURAL[7] = { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr int SHARP_ORDER[7] = { 3, 0, 4, 1, 5, 2, 6 }; // F C G D A E B
    static constexpr int FLAT_ORDER[7] = { 6, 2, 5, 1, 4, 0, 3 };  // B E A D G C F
    int alter = 0;
    for (int i = 0; i < key; ++i) {
        if (SHARP_ORDER[i] == step) {
            alter = 1;
        }
    }
    for (int i = 0; i < -key; ++i) {
        if (FLAT_ORDER[i] == step) {
            alter = -1;
        }
    }
    return NATURAL[step] + alter;
}

int utMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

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

const char16_t* const UT_VAL_FLAT[12] = { u"c", u"d\u266D", u"d", u"e\u266D", u"e", u"f", u"g\u266D", u"g",
                                          u"a\u266D", u"a", u"b\u266D", u"b" };
const char16_t* const UT_VAL_SHARP[12] = { u"c", u"c\u266F", u"d", u"d\u266F", u"e", u"f", u"f\u266F", u"g",
                                           u"g\u266F", u"a", u"a\u266F", u"b" };

bool utConcertPitch(const Staff* staff)
{
    const Score* s = staff ? staff->score() : nullptr;
    return !s || s->style().value(Sid::concertPitch).value<bool>();
}
}

int pitch2step(int pitch)
{
    static constexpr int TAB[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    return TAB[utMod(pitch, 12)];
}

int step2pitch(int step)
{
    static constexpr int TAB[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return TAB[utMod(step, 7)];
}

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

int absStep(int pitch)
{
    return absStep(pitch2tpc(pitch, Key::C, Prefer::Nearest), pitch);
}

int absStep(int line, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - line;
}

int relStep(int line, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - line;
}

int relStep(int pitch, int tpc, ClefType clef)
{
    return ClefInfo::pitchOffset(clef) - absStep(tpc, pitch);
}

int pitch2absStepByKey(int pitch, int tpc, Key key, int& alter)
{
    tpc = utIntoRange(tpc, TPC_MIN, TPC_MAX);
    const Key k = static_cast<Key>(static_cast<int8_t>(utIntoRange(static_cast<int>(key), -7, 7)));
    pitch = utIntoRange(pitch, 0, 127);
    alter = tpc2alterByKey(tpc, k);
    return tpc2step(tpc) + 7 * ((pitch - tpc2alter(tpc)) / 12);
}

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

int quantizeLen(int len, int raster)
{
    if (raster == 0) {
        return len;
    }
    const float q = static_cast<float>(len) / static_cast<float>(raster);
    return static_cast<int>(static_cast<double>(q) + 0.5) * raster;
}

int clampPitch(int pitch, bool octaved)
{
    if (!octaved) {
        return std::clamp(pitch, 0, 127);
    }
    return utIntoRange(pitch, 0, 127);
}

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

String pitch2string(int pitch, bool useFlats)
{
    if (pitch < 0 || pitch > 127) {
        return String(u"----");
    }
    String name(useFlats ? UT_VAL_FLAT[pitch % 12] : UT_VAL_SHARP[pitch % 12]);
    if (pitch < 12) {
        name = name.toUpper();
    }
    return name + String::number(pitch / 12 - 1);
}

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
        if (name == UT_VAL_FLAT[i] || name == UT_VAL_SHARP[i]) {
            return i + 12 * octave + 12;
        }
    }
    return -1;
}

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

int noteValToLine(const NoteVal& nval, const Staff* staff, const Fraction& tick)
{
    if (!staff) {
        return INVALID_LINE;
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

int tes::engraving::chromaticPitchSteps(const Note* note, const Note* target, int nominalDiatonicSteps)
{
    if (!note || !target || nominalDiatonicSteps == 0) {
        return 0;
    }
    const Staff* st = note->staff();
    const Key key = st ? st->key(note->tick()) : Key::C;
    int alter = 0;
    const int step = pitch2absStepByKey(note->pitch(), note->tpc(), key, alter);
    const int dir = target->pitch() >= note->pitch() ? 1 : -1;
    const int targetStep = step + dir * nominalDiatonicSteps;
    return absStep2pitchByKey(targetStep, key) - (note->pitch() - alter);
}

