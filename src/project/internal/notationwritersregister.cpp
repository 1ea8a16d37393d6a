/*
 * Maps file suffixes to notation writers. A suffix registered twice keeps its first writer,
 * because emplace skips keys already present, and an unknown suffix yields null.
 */
#include "notationwritersregister.h"

using namespace tes::project;

void NotationWritersRegister::reg(const std::vector<std::string>& suffixes, INotationWriterPtr writer)
{
    for (const std::string& suffix : suffixes) {
        m_writers.emplace(suffix, writer);
    }
}

INotationWriterPtr NotationWritersRegister::writer(const std::string& suffix) const
{
    auto it = m_writers.find(suffix);
    return it != m_writers.end() ? it->second : nullptr;
}
