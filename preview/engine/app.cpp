/*
 * Builds the one application object of a preview process. It makes the global module, takes the
 * modules from the factory (or the default list when the factory is empty) and creates the GUI
 * application first. It then drives the global module and every module through registration,
 * pre-init, init and all-inited in NoGui mode, and finally switches migration off. The destructor
 * runs onDeinit, then onDestroy, then frees the modules last-made first, then the global module,
 * and deletes the GUI application last.
 */
#include "app.h"

#include <QGuiApplication>

#include "global/modularity/ioc.h"

#include "draw/drawmodule.h"
#include "engraving/engravingmodule.h"
#include "importexport/imagesexport/imagesexportmodule.h"
#include "notation/notationmodule.h"
#include "project/internal/projectmodule.h"
#include "project/iprojectconfiguration.h"

#include "migrationtypes.h"

using namespace tes::preview;

App::Modules App::createModules()
{
    Modules modules;
    modules.emplace_back(new orva::draw::DrawModule());
    modules.emplace_back(new tes::engraving::EngravingModule());
    modules.emplace_back(new tes::notation::NotationModule());
    modules.emplace_back(new tes::project::ProjectModule());
    modules.emplace_back(new tes::iex::imagesexport::ImagesExportModule());
    return modules;
}

App& App::instance(const ModulesFactory& factory)
{
    // Made once under the guard of static initialisation; destroyed when the process exits.
    static App app(factory);
    return app;
}

App::App(const ModulesFactory& factory)
{
    m_globalModule.emplace();
    // The factory is called exactly once per App, here; an empty std::function falls back to
    // createModules.
    m_modules = factory ? factory() : createModules();
    // Made before any module phase runs, so the application instance exists for every phase and
    // through onDeinit.
    m_guiApp = new QGuiApplication(m_argc, nullptr);

    // The global module's services are registered ahead of every module's resources and exports.
    m_globalModule->registerExports();
    // Each phase runs over every module before the next one starts, so every service is
    // registered before anyone resolves it.
    for (auto& m : m_modules) {
        m->registerResources();
    }
    for (auto& m : m_modules) {
        m->registerExports();
    }
    for (auto& m : m_modules) {
        m->resolveImports();
    }

    const orva::IApplication::RunMode runMode = orva::IApplication::RunMode::NoGui;
    // The global module leads the pre-init and init phases; onAllInited is run only for the
    // engine's modules.
    m_globalModule->onPreInit(runMode);
    for (auto& m : m_modules) {
        m->onPreInit(runMode);
    }
    m_globalModule->onInit(runMode);
    for (auto& m : m_modules) {
        m->onInit(runMode);
    }
    for (auto& m : m_modules) {
        m->onAllInited(runMode);
    }

    // Resolves the project configuration, so it has to come after every module has registered and
    // initialised.
    disableMigration();
}

App::~App()
{
    // Every module ends before the global module does, and onDestroy is run only after both.
    for (auto& m : m_modules) {
        m->onDeinit();
    }
    m_globalModule->onDeinit();
    for (auto& m : m_modules) {
        m->onDestroy();
    }
    // Popping from the back deletes modules in reverse of start-up order (b before a in the
    // tests).
    while (!m_modules.empty()) {
        m_modules.pop_back();
    }
    m_globalModule.reset();
    // Deleted after every module and the global module, so none of their shut-down code outlives
    // the application.
    delete m_guiApp;
    m_guiApp = nullptr;
}

void App::disableMigration()
{
    auto configuration = ivra::modularity::globalIoc()->resolve<tes::project::IProjectConfiguration>("preview", __func__);
    // Without a configuration service there is nothing to switch off.
    if (!configuration) {
        return;
    }
    tes::project::MigrationOptions options;
    options.appVersion = 470;
    options.isApplyMigration = false;
    options.isAskAgain = false;
    options.isApplyCorvel = false;
    options.isApplyBrisca = false;
    options.isRemapPercussion = false;
    for (tes::project::MigrationType type : tes::project::allMigrationTypes()) {
        // Passing false keeps the change out of stored settings.
        configuration->setMigrationOptions(type, options, false);
    }
}
