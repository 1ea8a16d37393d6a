#pragma once

#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"

#include "iprojectwriter.h"

namespace tes::project {
// Project writers by file suffix; the first writer registered for a suffix keeps it.
class IProjectRWRegister : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IProjectRWRegister)

public:
    ~IProjectRWRegister() override = default;

    virtual void regWriter(const std::vector<std::string>& suffixes, IProjectWriterPtr writer) = 0;
    virtual IProjectWriterPtr writer(const std::string& suffix) const = 0;
};
}
