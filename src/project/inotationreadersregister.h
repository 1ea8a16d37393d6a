#pragma once

#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"

#include "inotationreader.h"

namespace tes::project {
// Import readers by file suffix. Suffixes are matched exactly; the first reader registered
// for a suffix keeps it.
class INotationReadersRegister : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(INotationReadersRegister)

public:
    ~INotationReadersRegister() override = default;

    virtual void reg(const std::vector<std::string>& suffixes, INotationReaderPtr reader) = 0;
    virtual INotationReaderPtr reader(const std::string& suffix) const = 0;
};
}
