#pragma once

#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"

#include "inotationwriter.h"

namespace tes::project {
// Export writers by file suffix. Suffixes are matched exactly; the first writer registered
// for a suffix keeps it.
class INotationWritersRegister : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(INotationWritersRegister)

public:
    ~INotationWritersRegister() override = default;

    virtual void reg(const std::vector<std::string>& suffixes, INotationWriterPtr writer) = 0;
    virtual INotationWriterPtr writer(const std::string& suffix) const = 0;
};
}
