#pragma once

// The strings of a fretted instrument: the open pitch of every string and the number of
// frets, with the conversions between a pitch and a (string, fret) position.

#include <map>
#include <tuple>
#include <vector>

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Chord;
class Note;
class Staff;
class XmlReader;
class XmlWriter;

//! One string of a fretted instrument.
struct instrString {
    int pitch = 0;          // MIDI pitch of the open string
    bool open = false;      // cannot be stopped: only fret 0 is playable
    int startFret = 0;      // where a short string begins on the long strings' frets
    bool useFlat = false;   // the open string's name is spelled with flats

    bool operator==(const instrString& o) const
    {
        return pitch == o.pitch && open == o.open && startFret == o.startFret && useFlat == o.useFlat;
    }
};

//! The strings are stored from the lowest-sounding up; every operation numbers them from the
//! highest-sounding down (string index 0 is the last table entry).
class StringData
{
public:
    StringData() = default;
    StringData(int numFrets, int numStrings, const int strings[]);
    StringData(int numFrets, const std::vector<instrString>& strings);

    //! Copies the other's table and frets, then sets up a five-string banjo's short string.
    void set(const StringData& src);

    bool isNull() const { return m_frets == 0 && m_stringTable.empty(); }
    int strings() const { return int(m_stringTable.size()); }
    int frettedStrings() const;
    int frets() const { return m_frets; }
    void setFrets(int val) { m_frets = val; }
    const std::vector<instrString>& stringList() const { return m_stringTable; }
    std::vector<instrString>& stringList() { return m_stringTable; }

    bool isFiveStringBanjo() const;
    void configBanjo5thString();
    int adjustBanjo5thFret(int fret) const;

    //! −1 for an invalid string index.
    int getPitch(int string, int fret, int pitchOffset) const;
    //! −1 when the pitch cannot be played on the string.
    int fret(int pitch, int string, int pitchOffset) const;
    //! The highest string that can play the pitch; false (with a fallback position) when
    //! none can.
    bool convertPitch(int pitch, int pitchOffset, int* string, int* fret) const;
    //! As above; an active capo adds its fret position on the strings it leaves out.
    bool convertPitch(int pitch, int pitchOffset, int* string, int* fret, const CapoParams& capo) const;

    // The same conversions for the notes of a staff: the pitch offset comes from the staff's
    // instrument (and, with a tick, its ottavas and capo).
    int getPitch(int string, int fret, const Staff* staff) const;
    int getPitch(int string, int fret, const Staff* staff, const Fraction& tick) const;
    int fret(int pitch, int string, const Staff* staff) const;
    int fret(int pitch, int string, const Staff* staff, const Fraction& tick) const;
    bool convertPitch(int pitch, const Staff* staff, int* string, int* fret) const;
    bool convertPitch(int pitch, const Staff* staff, const Fraction& tick, int* string, int* fret) const;
    static int pitchOffsetAt(const Staff* staff);
    static int pitchOffsetAt(const Staff* staff, const Fraction& tick);
    static int pitchOffsetAt(const Staff* staff, const Fraction& tick, int string);

    //! Gives the notes of the chord (and of the chords beside it on the staff) strings and
    //! frets, one note per string where the strings allow; notes that cannot be placed are
    //! marked. A call made while fretting is under way does nothing.
    void fretChords(Chord* chord) const;

    //! Reads the "StringData" element at which the reader stands.
    //! useFlat: whether the strings' "useFlat" attribute is taken (files of format 4.00
    //! have none: every string is read without it).
    void read(XmlReader& e, bool useFlat = true);
    void write(XmlWriter& xml) const;

    bool operator==(const StringData& d) const { return d.m_frets == m_frets && d.m_stringTable == m_stringTable; }
    bool operator!=(const StringData& d) const { return !(*this == d); }

private:
    void sortChordNotes(std::map<std::tuple<int, int, int>, Note*>& sortedNotes, const Chord* chord, int* count) const;
    //! The configuration's same-string mode: every note keeps its string and moves its fret by
    //! its change of pitch; notes pushed below the nut move to lower strings.
    void sortChordNotesUseSameString(const Chord* chord, int pitchOffset) const;

    std::vector<instrString> m_stringTable;
    int m_frets = 0;
};
}
