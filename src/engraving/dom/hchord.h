#pragma once

// A chord as a set of pitch classes relative to C, without octave or spelling.

#include <cstdint>
#include <vector>

#include "global/types/string.h"

namespace tes::engraving {
enum class HDegreeType : uint8_t {
    UNDEF = 0,
    ADD,
    ALTER,
    SUBTRACT,
};

//! An added, altered or removed degree of a chord.
class HDegree
{
public:
    HDegree() = default;
    HDegree(int v, int a, HDegreeType t)
        : m_value(v), m_alter(a), m_type(t) {}

    int value() const { return m_value; }
    int alter() const { return m_alter; }
    HDegreeType type() const { return m_type; }
    //! The MusicXML degree text: "addb9", "alt#5", "sub3"; empty for an undefined type.
    orva::String text() const;

    bool operator==(const HDegree& o) const { return m_value == o.m_value && m_alter == o.m_alter && m_type == o.m_type; }

private:
    int m_value = 0;
    int m_alter = 0;
    HDegreeType m_type = HDegreeType::UNDEF;
};

class HChord
{
public:
    HChord() = default;
    //! Note names separated by blanks ("C Eb G"); unknown names add nothing.
    explicit HChord(const orva::String& notes);
    //! Each value v >= 0 adds the pitch class v mod 12; negative values add nothing.
    HChord(int a, int b = -1, int c = -1, int d = -1, int e = -1, int f = -1, int g = -1, int h = -1, int i = -1,
           int k = -1, int l = -1);

    void rotate(int semiTones);
    bool contains(int key) const { return m_keys & (1 << (((key % 12) + 12) % 12)); }
    HChord& operator+=(int key) { m_keys |= 1 << (((key % 12) + 12) % 12); return *this; }
    HChord& operator-=(int key) { m_keys &= ~(1 << (((key % 12) + 12) % 12)); return *this; }
    bool operator==(const HChord& o) const { return m_keys == o.m_keys; }
    bool operator!=(const HChord& o) const { return m_keys != o.m_keys; }

    int getKeys() const { return m_keys; }
    void setKeys(int k) { m_keys = k; }
    bool isEmpty() const { return m_keys == 0; }

    //! A plain chord name for the root (a tpc), as "CMaj7" or "Cm7b5".
    orva::String name(int tpc) const;
    //! "C" followed by the flat-spelled names of the further pitch classes.
    orva::String voicing() const;
    void print() const;
    void add(const std::vector<HDegree>& degreeList);

    const orva::String& str() const { return m_str; }
    void setStr(const orva::String& s) { m_str = s; }

private:
    int m_keys = 0;
    orva::String m_str;
};
}
