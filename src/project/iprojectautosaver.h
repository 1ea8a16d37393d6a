#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::project {
// Saves open projects at intervals beside their files.
class IProjectAutoSaver : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IProjectAutoSaver)

public:
    // The suffix of auto-save files ("song.tvxz.autosave").
    static constexpr const char* AUTOSAVE_SUFFIX = "autosave";

    ~IProjectAutoSaver() override = default;
};
}
