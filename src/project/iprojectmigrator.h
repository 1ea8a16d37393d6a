#pragma once

#include <memory>

#include "global/modularity/imoduleinterface.h"
#include "global/types/ret.h"

namespace tes::engraving {
class EngravingProject;
}

namespace tes::project {
// Brings a score of a format before 4.00 up to the current engraving, as the stored
// migration options (or the user's answer) say. Scores of 4.00 and later are left alone.
class IProjectMigrator : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IProjectMigrator)

public:
    ~IProjectMigrator() override = default;

    //! A failure (refused question, style file that does not load) is returned as it came;
    //! the load then fails with it.
    virtual orva::Ret migrateEngravingProjectIfNeed(std::shared_ptr<engraving::EngravingProject> project) = 0;
};

using IProjectMigratorPtr = std::shared_ptr<IProjectMigrator>;
}
