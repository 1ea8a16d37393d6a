#pragma once

#include <memory>
#include <string>

#include "global/modularity/imodulesetup.h"

namespace tes::notation {
class NotationConfiguration;
class InstrumentsRepository;
class EngravingFontsController;

//! The notation module: publishes the notation configuration and the instruments
//! repository, registers the project-file and positions writers with the project's
//! writers register, and starts its services. Nothing depends on the run mode.
class NotationModule : public orva::modularity::IModuleSetup
{
public:
    NotationModule();
    ~NotationModule() override;

    std::string moduleName() const override;
    void registerExports() override;
    void resolveImports() override;
    void onInit(const orva::IApplication::RunMode& mode) override;
    void onDeinit() override;

private:
    std::shared_ptr<NotationConfiguration> m_configuration;
    std::shared_ptr<InstrumentsRepository> m_instrumentsRepository;
    std::shared_ptr<EngravingFontsController> m_engravingFontsController;
};
}
