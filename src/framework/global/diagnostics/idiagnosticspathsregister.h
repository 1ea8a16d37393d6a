#pragma once

#include <string>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

namespace orva::diagnostics {
// Collects the folders and files worth showing in a diagnostics view. A diagnostics
// module provides it; without one the callers skip their registrations.
class IDiagnosticsPathsRegister : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IDiagnosticsPathsRegister)

public:
    virtual ~IDiagnosticsPathsRegister() = default;

    virtual void reg(const std::string& name, const io::path_t& path) = 0;
};
}
