#pragma once

// Key signatures as the score carries them (KeySigEvent), a staff's keys by tick
// (KeyList) and the working table of alterations in force while a measure is walked
// (AccidentalState).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engraving/types/idsfwd.h"
#include "engraving/types/types.h"

#include "interval.h"

namespace tes::engraving {
//! One symbol of a custom key signature.
struct CustDef {
    //! Scale degree 0-6 counted from the key's tonic.
    int degree = 0;
    SymId sym = SymId {};
    double xAlt = 0.0;
    int octAlt = 0;
};

//! A key signature: the key in written and concert pitch, its mode and, for a custom
//! signature, its own symbols.
class KeySigEvent
{
public:
    //! Both keys invalid, mode unknown.
    KeySigEvent() = default;

    bool operator==(const KeySigEvent& e) const;
    bool operator!=(const KeySigEvent& e) const { return !(*this == e); }

    Key concertKey() const { return m_concertKey; }
    Key key() const { return m_key; }
    //! The written key, limited to -7..7.
    void setKey(Key v);
    //! Both keys, limited to -7..7.
    void setConcertKey(Key v);
    KeyMode mode() const { return m_mode; }
    void setMode(KeyMode m) { m_mode = m; }
    bool custom() const { return m_custom; }
    void setCustom(bool val);
    bool forInstrumentChange() const { return m_forInstrumentChange; }
    void setForInstrumentChange(bool v) { m_forInstrumentChange = v; }
    bool isValid() const { return m_key != Key::INVALID; }
    bool isAtonal() const { return m_mode == KeyMode::NONE; }

    const std::vector<CustDef>& customKeyDefs() const { return m_customKeyDefs; }
    std::vector<CustDef>& customKeyDefs() { return m_customKeyDefs; }

    //! Limits the written key (and, unless onlyKey, the concert key) to -7..7.
    void enforceLimits(bool onlyKey);
    //! Bits 0-3 a signed key, bit 24 custom, bit 25 the invalid key.
    void initFromSubtype(int subtype);

    //! The step (C = 0) on which a degree of this key falls.
    int degInKey(int degree) const;
    //! The symbol that gives a custom symbol's alteration on a degree of this key;
    //! noSym when the symbol is unknown or its neighbour lies outside the table.
    SymId symInKey(SymId sym, int degree) const;

    void print() const;

private:
    Key m_concertKey = Key::INVALID;
    Key m_key = Key::INVALID;
    KeyMode m_mode = KeyMode::UNKNOWN;
    bool m_custom = false;
    bool m_forInstrumentChange = false;
    std::vector<CustDef> m_customKeyDefs;
};

//! The alterations in force on every line (diatonic step from the lowest octave up,
//! octave * 7 + step) while a measure is walked.
class AccidentalState
{
public:
    static constexpr int kLines = 75;

    AccidentalState() { init(Key::C); }

    //! Lines of the key's sharps or flats altered in every octave, all others natural.
    void init(Key key);
    void init(const KeySigEvent& ev);

    //! Natural for a line outside 0-74 (reported).
    AccidentalVal accidentalVal(int line) const;
    //! Natural and error set for a line outside 0-74.
    AccidentalVal accidentalVal(int line, bool& error) const;
    bool tieContext(int line) const;
    //! Ignored for a line outside 0-74 (reported).
    void setAccidentalVal(int line, AccidentalVal val, bool tieContext = false);
    bool forceRestateAccidental(int line) const;
    void setForceRestateAccidental(int line, bool forceRestate);

private:
    static bool validLine(int line) { return line >= 0 && line < kLines; }

    // Alteration + 3 in bits 0-3, the tie-context flag in bit 4.
    uint8_t m_state[kLines] = {};
    bool m_forceRestateAccidental[kLines] = {};
};

//! The keys of a staff by tick.
class KeyList
{
public:
    using Map = std::map<int, KeySigEvent>;

    //! The event in force; C major, mode unknown, when none is.
    KeySigEvent key(int tick) const;
    //! The event before the one in force.
    KeySigEvent prevKey(int tick) const;
    void setKey(int tick, const KeySigEvent& ev);
    //! The first key change later than tick + 1, or -1.
    int nextKeyTick(int tick) const;
    //! The tick of the event in force, 0 when none is.
    int currentKeyTick(int tick) const;

    bool empty() const { return m_map.empty(); }
    size_t size() const { return m_map.size(); }
    Map::const_iterator begin() const { return m_map.cbegin(); }
    Map::const_iterator end() const { return m_map.cend(); }
    Map::iterator find(int tick) { return m_map.find(tick); }
    void erase(int tick) { m_map.erase(tick); }
    void clear() { m_map.clear(); }

private:
    static KeySigEvent defaultEvent();

    Map m_map;
};

//! The transposition from one key to another, upwards within an octave.
Interval calculateInterval(Key from, Key to);
}
