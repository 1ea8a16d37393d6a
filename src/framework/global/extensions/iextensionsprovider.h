#pragma once

#include <string>

#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

namespace orva::extensions {
// Runs the extensions attached to the named exec points of the application. No
// extensions layer is part of this program: callers skip the points when none is
// registered.
class IExtensionsProvider : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IExtensionsProvider)

public:
    ~IExtensionsProvider() override = default;

    //! Runs the point's extensions and waits for them; a failure asks the caller to stop.
    virtual Ret runExecPoint(const std::string& name) = 0;
    //! Starts the point's extensions without waiting.
    virtual void notifyExecPoint(const std::string& name) = 0;
};
}
