#include "stringdata.h"

#include <algorithm>

using namespace tes::engraving;

void StringData::set(const StringData& src)
{
    m_frets = src.m_frets;
    m_stringTable = src.m_stringTable;
    if (isFiveStringBanjo()) {
        configBanjo5thString();
    }
}

int StringData::frettedStrings() const
{
    return int(std::count_if(m_stringTable.begin(), m_stringTable.end(), [](const instrString& s) { return !s.open; }));
}

bool StringData::isFiveStringBanjo() const
{
    return m_stringTable.size() == 5 && m_stringTable[0].pitch > m_stringTable[1].pitch;
}

void StringData::configBanjo5thString()
{
    if (m_stringTable.empty()) {
        return;
    }
    m_frets = 24;
    instrString& fifth = m_stringTable.front();
    fifth.startFret = (fifth.pitch >= 68 && fifth.pitch <= 73) ? fifth.pitch - 62 : 5;
}
