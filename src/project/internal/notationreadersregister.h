/*
 * Declares the register from suffix to reader. A std::map keyed by the suffix string holds one
 * shared reader pointer per suffix.
 */
#pragma once

#include <map>

#include "project/inotationreadersregister.h"

namespace tes::project {
class NotationReadersRegister : public INotationReadersRegister
{
public:
    void reg(const std::vector<std::string>& suffixes, INotationReaderPtr reader) override;
    INotationReaderPtr reader(const std::string& suffix) const override;

private:
    std::map<std::string, INotationReaderPtr> m_readers;
};
}
