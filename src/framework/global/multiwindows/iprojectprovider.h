#pragma once

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

namespace orva::mi {
// Which project this instance of the application has open, for the other instances.
// The project module's actions controller provides it.
class IProjectProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::mi::IProjectProvider)

public:
    ~IProjectProvider() override = default;

    //! The current project's path equals the path exactly.
    virtual bool isProjectOpened(const io::path_t& path) const = 0;
    virtual bool isAnyProjectOpened() const = 0;
};
}
