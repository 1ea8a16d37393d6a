#pragma once

#include <memory>
#include <string>

#include "../iapplication.h"
#include "context.h"

namespace ivra::modularity {
class ModulesIoC;
}

namespace orva::modularity {
// A module of the system. The host calls each phase on every module before it moves
// to the next phase, so all registrations exist before anything is resolved:
//   registerResources, registerExports, resolveImports (each over all modules),
//   then onPreInit, onInit, onAllInited with the run mode;
//   at the end onDeinit, then onDestroy, then the modules are deleted.
// A module publishes its services through ioc() in registerExports and fetches
// those of others from resolveImports on.
class IModuleSetup
{
public:
    virtual ~IModuleSetup() = default;

    virtual std::string moduleName() const = 0;

    virtual void registerExports() {}
    virtual void resolveImports() {}
    virtual void registerResources() {}
    virtual void registerUiTypes() {}
    virtual void registerApi() {}

    virtual void onPreInit(const IApplication::RunMode& mode) { (void)mode; }
    virtual void onInit(const IApplication::RunMode& mode) { (void)mode; }
    virtual void onAllInited(const IApplication::RunMode& mode) { (void)mode; }
    virtual void onDelayedInit() {}
    virtual void onDeinit() {}
    virtual void onDestroy() {}
    virtual void onStartApp() {}

    // The set-up object of a new modularity context, or null (no module makes one).
    virtual IModuleSetup* newContext(const ivra::modularity::ContextPtr& ctx) const
    {
        (void)ctx;
        return nullptr;
    }

    // Set by a host that publishes its application object, before the first phase.
    void setApplication(const std::shared_ptr<IApplication>& app) { m_application = app; }
    const std::shared_ptr<IApplication>& application() const { return m_application; }

    // The application's context, else one process-wide context with id -1 shared by
    // every module without an application.
    ivra::modularity::ContextPtr iocContext() const;
    // The application's container, else the global one.
    ivra::modularity::ModulesIoC* ioc() const;

protected:
    std::shared_ptr<IApplication> m_application;
};
}
