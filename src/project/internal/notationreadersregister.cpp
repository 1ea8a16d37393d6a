/*
 * Maps file suffixes to notation readers. reg files the one given reader under each listed suffix,
 * and reader looks a suffix up exactly, answering null when nothing was registered for it.
 */
#include "notationreadersregister.h"

using namespace tes::project;

void NotationReadersRegister::reg(const std::vector<std::string>& suffixes, INotationReaderPtr reader)
{
    // emplace keeps the first reader of a suffix
    for (const std::string& suffix : suffixes) {
        m_readers.emplace(suffix, reader);
    }
}

INotationReaderPtr NotationReadersRegister::reader(const std::string& suffix) const
{
    auto it = m_readers.find(suffix);
    // An unknown suffix, including one that differs only in letter case, gives nullptr rather than
    // throwing.
    return it != m_readers.end() ? it->second : nullptr;
}
