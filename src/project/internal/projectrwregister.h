/*
 * Declares the suffix-keyed register of project writers.
 */
#pragma once

#include <map>

#include "project/iprojectrwregister.h"

namespace tes::project {
class ProjectRWRegister : public IProjectRWRegister
{
public:
    void regWriter(const std::vector<std::string>& suffixes, IProjectWriterPtr writer) override;
    IProjectWriterPtr writer(const std::string& suffix) const override;

private:
    /* Keys are compared as plain strings, so "TVXZ" and "tvxz" are different suffixes. */
    std::map<std::string, IProjectWriterPtr> m_writers;
};
}
