#pragma once

#include <string>

#include "global/modularity/imoduleinterface.h"

#include "extensionstypes.h"

namespace orva::extensions {
// Collects the exec points of every module. The extensions layer provides it;
// without it the callers skip their registrations.
class IExtensionsExecPointsRegister : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IExtensionsExecPointsRegister)

public:
    virtual ~IExtensionsExecPointsRegister() = default;

    virtual void reg(const std::string& module, const ExecPoint& point) = 0;
};
}
