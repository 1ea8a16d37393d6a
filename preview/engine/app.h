#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "global/globalmodule.h"
#include "global/modularity/imodulesetup.h"

class QGuiApplication;

namespace tes::preview {
// The one application object of a preview process: the GUI application, the framework's
// global module and the modules of the engine, driven through their start-up phases when it
// is made and through their shut-down phases when the process ends.
class App
{
public:
    using Modules = std::vector<std::unique_ptr<orva::modularity::IModuleSetup> >;
    using ModulesFactory = std::function<Modules()>;

    // The engine's modules in start-up order: drawing, engraving, notation, project, image export.
    static Modules createModules();

    // The process's App, made on the first call with the modules the factory gives; later
    // calls return it and ignore their argument.
    static App& instance(const ModulesFactory& factory = &App::createModules);

    explicit App(const ModulesFactory& factory);
    ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Switches score migration off, in memory only: a preview never asks about migrating.
    void disableMigration();

private:
    // The GUI application keeps a reference to its argument count for its whole life.
    int m_argc = 0;
    QGuiApplication* m_guiApp = nullptr;
    // Held by value; optional only so that it can end before the GUI application does.
    std::optional<orva::GlobalModule> m_globalModule;
    Modules m_modules;
};
}
