#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// The list of recently opened files (registered as "IRecentFilesProvider").
class IRecentFilesController : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IRecentFilesProvider)

public:
    ~IRecentFilesController() override = default;
};
}
