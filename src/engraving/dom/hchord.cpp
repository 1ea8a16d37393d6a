/*
 * Models a chord as a twelve-bit mask in m_keys, bit 0 for C up to bit 11 for B, filled from note
 * names or integers and edited by rotate, add and the += and -= operators. name rotates a copy so
 * the root sits at bit 0 and reads its intervals into a suffix. HDegree supplies the add, alter
 * and subtract steps that add applies.
 */
#include "hchord.h"

#include "global/log.h"

#include "pitchspelling.h"

using namespace orva;

namespace tes::engraving {
namespace {
const char16_t* const kHchordFlatNames[12] = {
    u"C", u"Db", u"D", u"Eb", u"E", u"F", u"Gb", u"G", u"Ab", u"A", u"Bb", u"B"
};

// Exact, case-sensitive match against seventeen spellings; enharmonic pairs share a key, and any
// other text gives -1.
int hchordNameToKey(const String& s)
{
    struct Entry {
        const char16_t* name;
        int key;
    };
    static const Entry table[] = {
        { u"C", 0 }, { u"C#", 1 }, { u"Db", 1 }, { u"D", 2 }, { u"D#", 3 }, { u"Eb", 3 }, { u"E", 4 },
        { u"F", 5 }, { u"F#", 6 }, { u"Gb", 6 }, { u"G", 7 }, { u"G#", 8 }, { u"Ab", 8 }, { u"A", 9 },
        { u"A#", 10 }, { u"Bb", 10 }, { u"B", 11 },
    };
    for (const Entry& e : table) {
        if (s == e.name) {
            return e.key;
        }
    }
    return -1;
}
}

String HDegree::text() const
{
    String s;
    switch (m_type) {
    case HDegreeType::UNDEF: return s;
    case HDegreeType::ADD: s = u"add";
        break;
    case HDegreeType::ALTER: s = u"alt";
        break;
    case HDegreeType::SUBTRACT: s = u"sub";
        break;
    }
    // Only alters of -1 and 1 add a sign: SUBTRACT with value 5 and alter 0 gives sub5, and an
    // alter of 2 adds no sign.
    if (m_alter == -1) {
        s += u"b";
    } else if (m_alter == 1) {
        s += u"#";
    }
    return s + String::number(m_value);
}

HChord::HChord(const String& notes)
{
    for (const String& n : notes.split(u' ', SplitBehavior::SkipEmptyParts)) {
        const int k = hchordNameToKey(n);
        if (k >= 0) {
            // For "C E G" the bits 0, 4 and 7 are set, so m_keys is 145.
            m_keys |= 1 << k;
        }
    }
}

HChord::HChord(int a, int b, int c, int d, int e, int f, int g, int h, int i, int k, int l)
{
    for (int v : { a, b, c, d, e, f, g, h, i, k, l }) {
        if (v >= 0) {
            // So 14 and 2 set the same bit, and repeated values change nothing.
            m_keys |= 1 << (v % 12);
        }
    }
}

void HChord::rotate(int semiTones)
{
    // Each upward step shifts by one semitone and wraps bit 11 round to bit 0, so a mask holding
    // only bit 11 becomes 1 after one step; downward steps wrap bit 0 to bit 11.
    while (semiTones > 0) {
        if (m_keys & 0x800) {
            m_keys = ((m_keys & ~0x800) << 1) | 1;
        } else {
            m_keys <<= 1;
        }
        --semiTones;
    }
    while (semiTones < 0) {
        const bool low = m_keys & 1;
        m_keys >>= 1;
        if (low) {
            m_keys |= 0x800;
        }
        ++semiTones;
    }
}

String HChord::voicing() const
{
    String s(u"C");
    for (int i = 1; i < 12; ++i) {
        if (m_keys & (1 << i)) {
            s += u" ";
            s += kHchordFlatNames[i];
        }
    }
    return s;
}

void HChord::print() const
{
    for (int i = 0; i < 12; ++i) {
        if (m_keys & (1 << i)) {
            LOGD(" %s", String(kHchordFlatNames[i]).toStdString().c_str());
        }
    }
}

String HChord::name(int tpc) const
{
    String buf = tpc2name(tpc, NoteSpellingType::STANDARD, NoteCaseType::AUTO, false);
    HChord c(*this);
    // Transposes the copy down by the root's pitch, so the root is bit 0 and every bit is an
    // interval above it.
    c.rotate(-tpc2pitch(tpc));
    const int k = c.getKeys();
    // Two exact masks are checked before the interval tests and return at once.
    if (k == 585) {
        return buf + u"dim";
    }
    if (k == 9) {
        return buf + u"no5";
    }
    // For a mask of bits 0, 3, 6 and 10 the tests below give m, then 7, then b5 because no fifth
    // is present, so the suffix is m7b5.
    auto has = [k](int b) { return (k & (1 << b)) != 0; };

    bool seventh = false, sharp9 = false, nat11 = false, sharp11 = false, flat13 = false;
    const bool majorThird = has(4);
    // With both a minor and a major third, the minor one is read as a sharp ninth.
    if (has(3)) {
        if (!majorThird) {
            buf += u"m";
        } else {
            sharp9 = true;
        }
    }
    if (has(11)) {
        buf += u"Maj7";
        seventh = true;
    } else if (has(10)) {
        buf += u"7";
        seventh = true;
    }
    if (has(5)) {
        if (!majorThird) {
            buf += u"sus4";
        } else {
            nat11 = true;
        }
    }
    // With a perfect fifth present, bits 6 and 8 are the tensions #11 and b13, written later;
    // without it they alter the fifth.
    if (has(7)) {
        sharp11 = has(6);
        flat13 = has(8);
    } else {
        if (has(6)) {
            buf += u"b5";
        }
        if (has(8)) {
            buf += u"#5";
        }
    }
    bool sixthDone = false;
    if (has(9) && !seventh) {
        buf += u"6";
        sixthDone = true;
    }
    if (has(1)) {
        buf += u"b9";
    }
    if (has(2)) {
        buf += u"9";
    }
    if (sharp9) {
        buf += u"#9";
    }
    if (nat11) {
        buf += u"11 ";
    }
    if (sharp11) {
        buf += u"#11";
    }
    if (flat13) {
        buf += u"b13";
    }
    // A sixth alongside a seventh is written as 13 when another tension precedes it, else as
    // add13.
    if (has(9) && seventh && !sixthDone) {
        if (has(1) || has(2) || sharp9 || nat11 || sharp11) {
            buf += u"13";
        } else {
            buf += u"add13";
        }
    }
    return buf;
}

void HChord::add(const std::vector<HDegree>& degreeList)
{
    // Semitones above the root for degrees 1 to 7; higher degrees wrap by seven, so 9 maps to 2
    // and 13 to 9.
    static const int degreeTable[7] = { 0, 2, 4, 5, 7, 9, 11 };
    for (const HDegree& d : degreeList) {
        const int dv = d.value() - 1;
        const int dv1 = dv % 7;
        // A degree value of 0 or less gives a negative remainder and is skipped.
        if (dv1 < 0) {
            continue;
        }
        const int pv = degreeTable[dv1];
        // Subtracting ignores the alter and removes the natural degree only.
        if (d.type() == HDegreeType::SUBTRACT) {
            if (contains(pv)) {
                *this -= pv;
            } else {
                LOGD("SUB: chord does not contain degree %d(%d):", d.value(), d.alter());
            }
            continue;
        }
        int target = pv + d.alter();
        // Example: value 7 with alter 0 gives pv 11, lowered to 10, while alter 1 gives 12, which
        // is reduced to 0 below.
        if (d.value() == 7 && d.alter() == 0) {
            --target;
        }
        // Reduced into 0..11 so that a lowered root or octave still names a pitch class.
        const int pc = ((target % 12) + 12) % 12;
        if (d.type() == HDegreeType::ALTER) {
            // Alter drops the natural degree, if present, before adding the altered one.
            if (contains(pv)) {
                *this -= pv;
            }
            *this += pc;
        } else if (d.type() == HDegreeType::ADD) {
            *this += pc;
        } else {
            LOGD("degree type %d not supported", static_cast<int>(d.type()));
        }
    }
}
}
