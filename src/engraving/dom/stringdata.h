#pragma once

#include <vector>

namespace tes::engraving {
//! One string of a fretted instrument: its open pitch, whether it can be stopped, the fret
//! where a short string begins and whether its name is spelled with flats.
struct instrString {
    int pitch = 0;
    bool open = false;
    int startFret = 0;
    bool useFlat = false;

    instrString() = default;
    instrString(int p, bool o = false, int s = 0, bool f = false)
        : pitch(p), open(o), startFret(s), useFlat(f) {}

    //! Tunings compare by pitch and open flag only.
    bool operator==(const instrString& o) const { return pitch == o.pitch && open == o.open; }
};

//! The tuning of a fretted instrument: its strings from the lowest-sounding up, and its frets.
class StringData
{
public:
    StringData() = default;
    StringData(int frets, const std::vector<instrString>& strings)
        : m_frets(frets), m_stringTable(strings) {}

    //! Copies the other tuning; a five-string banjo gets its short fifth string set up.
    void set(const StringData& src);

    bool isNull() const { return m_frets == 0 && m_stringTable.empty(); }
    int frets() const { return m_frets; }
    void setFrets(int f) { m_frets = f; }
    size_t strings() const { return m_stringTable.size(); }
    const std::vector<instrString>& stringList() const { return m_stringTable; }
    std::vector<instrString>& stringList() { return m_stringTable; }
    //! The number of strings that can be stopped.
    int frettedStrings() const;

    bool isFiveStringBanjo() const;
    void configBanjo5thString();

    bool operator==(const StringData& o) const { return m_frets == o.m_frets && m_stringTable == o.m_stringTable; }

private:
    int m_frets = 0;
    std::vector<instrString> m_stringTable;
};
}
