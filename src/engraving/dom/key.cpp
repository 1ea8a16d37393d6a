/*
 * Implements key signatures, the per-staff map of keys by tick, and the table of alterations in
 * force on each line. KeySigEvent decodes keys and maps custom symbols through a table of
 * accidentals. AccidentalState is seeded from a key or an event, then read and updated line by
 * line. KeyList looks up events with upper_bound, so an event counts from its own tick onward.
 * calculateInterval turns the distance between two keys into a transposition.
 */
#include "key.h"

#include <iterator>
#include <limits>

#include "global/log.h"

#include "accidental.h"
#include "pitchspelling.h"

#include "engraving/types/symid.h"

namespace tes::engraving {
namespace {
constexpr int kAccTableSize = 84;

// Rows of accidentals, one alteration step apart, separated by noSym. The repeat at 21
// and 26 and the missing separator between 41 and 42 are kept as they always were: a
// symbol is always found at its first position.
constexpr SymId kAccTable[kAccTableSize] = {
    SymId::noSym,
    SymId::accidentalTripleFlat, SymId::accidentalDoubleFlat, SymId::accidentalFlat, SymId::accidentalNatural,
    SymId::accidentalSharp, SymId::accidentalDoubleSharp, SymId::accidentalTripleSharp,
    SymId::noSym,
    SymId::accidentalNatural, SymId::accidentalNaturalSharp, SymId::accidentalSharp,
    SymId::noSym,
    SymId::accidentalDoubleFlat, SymId::accidentalNaturalFlat, SymId::accidentalNatural,
    SymId::noSym,
    SymId::accidentalSharp, SymId::accidentalSharpSharp, SymId::accidentalTripleSharp,
    SymId::noSym,
    SymId::accidentalFiveQuarterTonesFlatArrowDown, SymId::accidentalThreeQuarterTonesFlatArrowDown,
    SymId::accidentalQuarterToneFlatNaturalArrowDown, SymId::accidentalQuarterToneSharpArrowDown,
    SymId::accidentalThreeQuarterTonesSharpArrowDown, SymId::accidentalFiveQuarterTonesFlatArrowDown,
    SymId::noSym,
    SymId::accidentalThreeQuarterTonesFlatArrowUp, SymId::accidentalQuarterToneFlatArrowUp,
    SymId::accidentalQuarterToneSharpNaturalArrowUp, SymId::accidentalThreeQuarterTonesSharpArrowUp,
    SymId::accidentalFiveQuarterTonesSharpArrowUp,
    SymId::noSym,
    SymId::accidentalThreeQuarterTonesFlatZimmermann, SymId::accidentalQuarterToneFlatStein,
    SymId::accidentalQuarterToneSharpStein, SymId::accidentalThreeQuarterTonesSharpStein,
    SymId::noSym,
    SymId::accidentalNarrowReversedFlatAndFlat, SymId::accidentalNarrowReversedFlat,
    SymId::accidentalQuarterToneSharpStein,
    SymId::accidentalDoubleFlatOneArrowDown, SymId::accidentalFlatOneArrowDown, SymId::accidentalNaturalOneArrowDown,
    SymId::accidentalSharpOneArrowDown, SymId::accidentalDoubleSharpOneArrowDown,
    SymId::noSym,
    SymId::accidentalDoubleFlatOneArrowUp, SymId::accidentalFlatOneArrowUp, SymId::accidentalNaturalOneArrowUp,
    SymId::accidentalSharpOneArrowUp, SymId::accidentalDoubleSharpOneArrowUp,
    SymId::noSym,
    SymId::accidentalDoubleFlatTwoArrowsDown, SymId::accidentalFlatTwoArrowsDown,
    SymId::accidentalNaturalTwoArrowsDown, SymId::accidentalSharpTwoArrowsDown,
    SymId::accidentalDoubleSharpTwoArrowsDown,
    SymId::noSym,
    SymId::accidentalDoubleFlatTwoArrowsUp, SymId::accidentalFlatTwoArrowsUp, SymId::accidentalNaturalTwoArrowsUp,
    SymId::accidentalSharpTwoArrowsUp, SymId::accidentalDoubleSharpTwoArrowsUp,
    SymId::noSym,
    SymId::accidentalDoubleFlatThreeArrowsDown, SymId::accidentalFlatThreeArrowsDown,
    SymId::accidentalNaturalThreeArrowsDown, SymId::accidentalSharpThreeArrowsDown,
    SymId::accidentalDoubleSharpThreeArrowsDown,
    SymId::noSym,
    SymId::accidentalDoubleFlatThreeArrowsUp, SymId::accidentalFlatThreeArrowsUp,
    SymId::accidentalNaturalThreeArrowsUp, SymId::accidentalSharpThreeArrowsUp,
    SymId::accidentalDoubleSharpThreeArrowsUp,
    SymId::noSym,
    SymId::accidentalDoubleFlatEqualTempered, SymId::accidentalFlatEqualTempered,
    SymId::accidentalNaturalEqualTempered, SymId::accidentalSharpEqualTempered,
    SymId::accidentalDoubleSharpEqualTempered,
    SymId::noSym,
};

constexpr uint8_t kTieContextBit = 0x10;
constexpr uint8_t kValueMask = 0x0f;

// accidentalVal undoes this by masking off bit 4 and subtracting 3.
uint8_t encode(AccidentalVal val, bool tieContext)
{
    return static_cast<uint8_t>((static_cast<int>(val) + 3) | (tieContext ? kTieContextBit : 0));
}

int keyValue(Key k)
{
    return static_cast<int>(k);
}
}

// ---------------------------------------------------------------------------
// KeySigEvent
// ---------------------------------------------------------------------------

bool KeySigEvent::operator==(const KeySigEvent& e) const
{
    // Custom flag, mode and instrument-change flag must match before anything else is compared.
    if (e.m_custom != m_custom || e.m_mode != m_mode || e.m_forInstrumentChange != m_forInstrumentChange) {
        return false;
    }
    // A custom, non-atonal signature is compared only by the degree and symbol of each definition,
    // in order. xAlt, octAlt and both keys are not compared.
    if (m_mode != KeyMode::NONE && m_custom) {
        if (e.m_customKeyDefs.size() != m_customKeyDefs.size()) {
            return false;
        }
        for (size_t i = 0; i < m_customKeyDefs.size(); ++i) {
            if (e.m_customKeyDefs[i].degree != m_customKeyDefs[i].degree
                || e.m_customKeyDefs[i].sym != m_customKeyDefs[i].sym) {
                return false;
            }
        }
        return true;
    }
    return e.m_concertKey == m_concertKey && e.m_key == m_key;
}

void KeySigEvent::enforceLimits(bool onlyKey)
{
    auto limit = [](Key& k) {
        if (keyValue(k) < keyValue(Key::MIN)) {
            k = Key::MIN;
            LOGD("key < -7");
        } else if (keyValue(k) > keyValue(Key::MAX)) {
            k = Key::MAX;
            LOGD("key > 7");
        }
    };
    limit(m_key);
    if (!onlyKey) {
        limit(m_concertKey);
    }
}

void KeySigEvent::setKey(Key v)
{
    m_key = v;
    enforceLimits(true);
}

void KeySigEvent::setConcertKey(Key v)
{
    m_concertKey = v;
    // The written key is overwritten too. Callers that need a different written key must call
    // setKey afterwards.
    m_key = v;
    enforceLimits(false);
}

void KeySigEvent::setCustom(bool val)
{
    m_custom = val;
    // Only an invalid key is replaced. Both keys become C, so a signature turned custom has a
    // valid key.
    if (m_key == Key::INVALID) {
        m_concertKey = Key::C;
        m_key = Key::C;
    }
}

void KeySigEvent::initFromSubtype(int subtype)
{
    // Bits 0-3 hold the key as a signed 4-bit number.
    int k = subtype & 0xf;
    // Example: a value of 0xD has bit 3 set, so 13 - 16 = -3.
    if (k & 0x8) {
        k -= 16;
    }
    m_key = static_cast<Key>(k);
    m_concertKey = m_key;
    // Bit 25 invalidates only the written key. The concert key keeps the decoded value.
    m_custom = (subtype & (1 << 24)) != 0;
    if (subtype & (1 << 25)) {
        m_key = Key::INVALID;
    }
    enforceLimits(false);
}

int KeySigEvent::degInKey(int degree) const
{
    // Each step up the key moves the tonic a fifth, which is four steps, and +28 keeps the sum
    // non-negative for keys down to -7 with degree 0. Key 2, degree 0 gives 36 % 7 = 1. Key -1
    // gives 24 % 7 = 3.
    const int v = (degree + 4 * keyValue(m_key) + 28) % 7;
    return v < 0 ? v + 7 : v;
}

SymId KeySigEvent::symInKey(SymId sym, int degree) const
{
    const int key = keyValue(m_key);
    // With no sharps or flats, or a key outside -7..7, the symbol is returned unchanged.
    if (key == 0 || key < keyValue(Key::MIN) || key > keyValue(Key::MAX)) {
        return sym;
    }
    int pos = -1;
    // A linear search, so a symbol stored twice resolves to its first slot.
    for (int i = 0; i < kAccTableSize; ++i) {
        if (kAccTable[i] == sym) {
            pos = i;
            break;
        }
    }
    if (pos < 0) {
        return SymId::noSym;
    }
    // The step's place in the order of sharps: F 1, C 2, G 3, D 4, A 5, E 6, B 0.
    const int order = (2 * degInKey(degree) + 2) % 7;
    const int n = key > 0 ? key : -key;
    bool altered = false;
    // Sharps are added in the order 1, 2, 3 ... and flats in the order 0, 6, 5 .... Example: key
    // 2, degree 2 gives step 3, order (6 + 2) % 7 = 1, and j = 1 matches, so natural moves to the
    // sharp next to it.
    for (int j = 1; j <= n && !altered; ++j) {
        altered = key > 0 ? order == j % 7 : order == (8 - j) % 7;
    }
    if (altered) {
        // Rows are one alteration step apart. Stepping off the end of a row lands on a noSym
        // separator, which is what the caller gets.
        pos += key > 0 ? 1 : -1;
    }
    if (pos < 0 || pos >= kAccTableSize) {
        return SymId::noSym;
    }
    return kAccTable[pos];
}

void KeySigEvent::print() const
{
    if (!isValid()) {
        LOGD("<KeySigEvent: invalid>");
    } else if (isAtonal()) {
        LOGD("<KeySigEvent: atonal>");
    } else if (m_custom) {
        LOGD("<KeySigEvent: custom>");
    } else {
        LOGD("<KeySigEvent: accidental %d>", keyValue(m_key));
    }
}

// ---------------------------------------------------------------------------
// AccidentalState
// ---------------------------------------------------------------------------

void AccidentalState::init(Key key)
{
    // The tie flag is cleared on every line along with the value.
    const uint8_t natural = encode(AccidentalVal::NATURAL, false);
    for (uint8_t& s : m_state) {
        s = natural;
    }
    const int k = keyValue(key);
    if (k > 0 && k <= 7) {
        // F#, C#, G# ...: tonal pitch classes 20, 21, 22 ...
        for (int i = 0; i < k; ++i) {
            const int step = tpc2step(20 + i);
            for (int line = step; line < kLines; line += 7) {
                m_state[line] = encode(AccidentalVal::SHARP, false);
            }
        }
    } else if (k < 0 && k >= -7) {
        // Bb, Eb, Ab ...: tonal pitch classes 12, 11, 10 ...
        for (int i = 0; i < -k; ++i) {
            const int step = tpc2step(12 - i);
            for (int line = step; line < kLines; line += 7) {
                m_state[line] = encode(AccidentalVal::FLAT, false);
            }
        }
    }
}

void AccidentalState::init(const KeySigEvent& ev)
{
    // Custom definitions overwrite the key's own alterations on their degree's lines. Each symbol
    // is first shifted by symInKey for the key.
    init(ev.key());
    if (ev.custom()) {
        for (const CustDef& cd : ev.customKeyDefs()) {
            const int step = ev.degInKey(cd.degree);
            const AccidentalVal val = sym2accidentalVal(ev.symInKey(cd.sym, cd.degree));
            for (int line = step; line < kLines; line += 7) {
                m_state[line] = encode(val, false);
            }
        }
    }
    // Only this overload resets the restatement flags. init(Key) leaves them as they are.
    for (bool& f : m_forceRestateAccidental) {
        f = false;
    }
}

AccidentalVal AccidentalState::accidentalVal(int line) const
{
    ON_ASSERT_FAILED(validLine(line)) {
        return AccidentalVal::NATURAL;
    }
    return static_cast<AccidentalVal>((m_state[line] & kValueMask) - 3);
}

AccidentalVal AccidentalState::accidentalVal(int line, bool& error) const
{
    // error is only ever set to true here, so the caller must clear it before the call.
    if (!validLine(line)) {
        error = true;
        return AccidentalVal::NATURAL;
    }
    return static_cast<AccidentalVal>((m_state[line] & kValueMask) - 3);
}

bool AccidentalState::tieContext(int line) const
{
    ON_ASSERT_FAILED(validLine(line)) {
        return false;
    }
    return (m_state[line] & kTieContextBit) != 0;
}

void AccidentalState::setAccidentalVal(int line, AccidentalVal val, bool tieContext)
{
    ON_ASSERT_FAILED(validLine(line)) {
        return;
    }
    // Values outside MIN..MAX would not survive the four-bit encoding, so they are refused.
    ON_ASSERT_FAILED(val >= AccidentalVal::MIN && val <= AccidentalVal::MAX) {
        return;
    }
    m_state[line] = encode(val, tieContext);
}

bool AccidentalState::forceRestateAccidental(int line) const
{
    ON_ASSERT_FAILED(validLine(line)) {
        return false;
    }
    return m_forceRestateAccidental[line];
}

void AccidentalState::setForceRestateAccidental(int line, bool forceRestate)
{
    ON_ASSERT_FAILED(validLine(line)) {
        return;
    }
    m_forceRestateAccidental[line] = forceRestate;
}

// ---------------------------------------------------------------------------
// KeyList
// ---------------------------------------------------------------------------

KeySigEvent KeyList::defaultEvent()
{
    KeySigEvent ev;
    ev.setConcertKey(Key::C);
    return ev;
}

KeySigEvent KeyList::key(int tick) const
{
    // upper_bound finds the first event after tick. The one before it is in force, including an
    // event at exactly tick.
    auto it = m_map.upper_bound(tick);
    if (it == m_map.begin()) {
        return defaultEvent();
    }
    return std::prev(it)->second;
}

KeySigEvent KeyList::prevKey(int tick) const
{
    auto it = m_map.upper_bound(tick);
    if (it == m_map.begin()) {
        return defaultEvent();
    }
    --it; // the event in force
    // When the event in force is the first one, the default event stands in as the one before it.
    if (it == m_map.begin()) {
        return defaultEvent();
    }
    return std::prev(it)->second;
}

void KeyList::setKey(int tick, const KeySigEvent& ev)
{
    m_map[tick] = ev;
}

int KeyList::nextKeyTick(int tick) const
{
    // This guard keeps tick + 1 from overflowing.
    if (tick == std::numeric_limits<int>::max()) {
        return -1;
    }
    // A change at exactly tick + 1 is not returned. With keys at 0 and 480, tick 479 gives -1.
    auto it = m_map.upper_bound(tick + 1);
    return it == m_map.end() ? -1 : it->first;
}

int KeyList::currentKeyTick(int tick) const
{
    auto it = m_map.upper_bound(tick);
    return it == m_map.begin() ? 0 : std::prev(it)->first;
}

Interval calculateInterval(Key from, Key to)
{
    // Each key step is a fifth of 7 semitones, reduced into 0-11. From 0 to 2 gives 14 % 12 = 2,
    // an interval of {1, 2}. From 0 to -1 gives -7 + 12 = 5, an interval of {3, 5}.
    int chromatic = ((keyValue(to) - keyValue(from)) * 7) % 12;
    if (chromatic < 0) {
        chromatic += 12;
    }
    return Interval(Interval::chromatic2diatonic(chromatic), chromatic);
}
}
