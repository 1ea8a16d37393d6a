/*
 * Declares the setup object of the project layer, which keeps shared ownership of its
 * configuration, controllers, auto-saver, plugin-API helper and conversion services for as long as
 * the module itself lives, across the setup callbacks it overrides.
 */
#pragma once

#include <memory>

#include "global/modularity/imodulesetup.h"

namespace tes::project {
// Forward declarations are enough here because the header names these types only inside shared
// pointers.
class ProjectConfiguration;
class ProjectActionsController;
class RecentFilesController;
class ProjectAutoSaver;
class EngravingPluginAPIHelper;
class ConvertFileToScoreScenario;
class ConvertFileToScoreService;

// The project module: project creation and loading, registers, configuration, migration,
// and the file-workflow services (started only in the GUI run mode).
class ProjectModule : public orva::modularity::IModuleSetup
{
public:
    ProjectModule();
    ~ProjectModule() override;

    std::string moduleName() const override;
    void registerExports() override;
    void resolveImports() override;
    // Receives the run mode of the application, so the services it creates can depend on it.
    void onInit(const orva::IApplication::RunMode& mode) override;
    void onDelayedInit() override;

private:
    std::shared_ptr<ProjectConfiguration> m_configuration;
    std::shared_ptr<ProjectActionsController> m_actionsController;
    std::shared_ptr<RecentFilesController> m_recentFilesController;
    std::shared_ptr<ProjectAutoSaver> m_projectAutoSaver;
    std::shared_ptr<EngravingPluginAPIHelper> m_engravingPluginAPIHelper;
    std::shared_ptr<ConvertFileToScoreScenario> m_convertFileToScoreScenario;
    std::shared_ptr<ConvertFileToScoreService> m_convertFileToScoreService;
};
}
