/*
 * Declares the register from suffix to writer. Its std::map holds one writer per suffix string,
 * matched exactly by the default string ordering.
 */
#pragma once

#include <map>

#include "project/inotationwritersregister.h"

namespace tes::project {
class NotationWritersRegister : public INotationWritersRegister
{
public:
    void reg(const std::vector<std::string>& suffixes, INotationWriterPtr writer) override;
    INotationWriterPtr writer(const std::string& suffix) const override;

private:
    std::map<std::string, INotationWriterPtr> m_writers;
};
}
