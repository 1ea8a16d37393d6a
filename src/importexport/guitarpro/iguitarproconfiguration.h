#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::iex::guitarpro {
// The guitar-tablature import's settings. The importer is not part of this program and
// nothing registers this service; the engraving settings fall back to false without it.
class IGuitarProConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IGuitarProConfiguration)

public:
    virtual ~IGuitarProConfiguration() = default;

    // Whether the import's experimental features are switched on.
    virtual bool experimental() const = 0;
};
}
