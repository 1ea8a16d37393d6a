#pragma once

#include <QString>

#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "project/iprojectconfiguration.h"
#include "project/iprojectmigrator.h"

namespace tes::engraving {
class MasterScore;
}

namespace tes::project {
// Migrates scores older than 4.00 as the options stored for their age say (asking first
// when the options want it). Every change goes into one undoable "Migrate project" command.
class ProjectMigrator : public IProjectMigrator, public ivra::modularity::Contextable
{
public:
    explicit ProjectMigrator(const ivra::modularity::ContextPtr& iocCtx);

    orva::Ret migrateEngravingProjectIfNeed(std::shared_ptr<engraving::EngravingProject> project) override;

private:
    orva::Ret askAboutMigration(MigrationOptions& out, const QString& appVersion, MigrationType migrationType);
    orva::Ret migrateProject(std::shared_ptr<engraving::EngravingProject> project, const MigrationOptions& opt, int tvxVersion);

    void resetStyleSettings(engraving::MasterScore* score);
    bool applyCorvelStyle(engraving::MasterScore* score);
    bool applyBriscaStyle(engraving::MasterScore* score);
    bool applyStyleFile(engraving::MasterScore* score, const char* resourcePath);
    void resetCrossBeams(engraving::MasterScore* score);
    void resetAllElementsPositions(engraving::MasterScore* score);

    ivra::modularity::ContextInject<IProjectConfiguration> configuration { this };
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };

    // Cleared once a maker-font style was applied: its values replace the default reset.
    bool m_resetStyleSettings = false;
};
}
