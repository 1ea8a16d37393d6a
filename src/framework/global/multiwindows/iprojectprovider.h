#pragma once

#include "global/modularity/imoduleinterface.h"

namespace orva::mi {
// Which project this instance of the application has open, for the other instances.
// The project module's actions controller provides it.
class IProjectProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::mi::IProjectProvider)

public:
    ~IProjectProvider() override = default;
};
}
