/*
 * Maps file suffixes to project writers, so that one writer registered under several suffixes is
 * returned for each of them.
 */
#include "projectrwregister.h"

using namespace tes::project;

void ProjectRWRegister::regWriter(const std::vector<std::string>& suffixes, IProjectWriterPtr writer)
{
    // emplace keeps the first writer of a suffix
    for (const std::string& suffix : suffixes) {
        m_writers.emplace(suffix, writer);
    }
}

IProjectWriterPtr ProjectRWRegister::writer(const std::string& suffix) const
{
    auto it = m_writers.find(suffix);
    // A suffix that was never registered gives nullptr, so callers must check the result.
    return it != m_writers.end() ? it->second : nullptr;
}
