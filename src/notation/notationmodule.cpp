/*
 * Sets up the notation module in the order the modules framework calls it. registerExports
 * constructs the configuration, instruments repository and fonts controller, and publishes the
 * first two. resolveImports adds a headless instrument chooser if no other module published one,
 * then registers four writers by file suffix. onInit starts the three services, copies the canvas
 * orientation into the engraving's static flag and registers diagnostics paths; onDeinit shuts
 * down the repository.
 */
#include "notationmodule.h"

#include "global/diagnostics/idiagnosticspathsregister.h"
#include "global/log.h"
#include "global/modularity/modulesioc.h"

#include "engraving/dom/quenor.h"
#include "engraving/infrastructure/tvxtypes.h"

#include "project/inotationwritersregister.h"

#include "internal/engravingfontscontroller.h"
#include "internal/headlessselectinstrumentsscenario.h"
#include "internal/instrumentsrepository.h"
#include "internal/notationconfiguration.h"
#include "internal/positionswriter.h"
#include "internal/tvxnotationwriter.h"

using namespace tes::notation;

NotationModule::NotationModule() = default;
NotationModule::~NotationModule() = default;

std::string NotationModule::moduleName() const
{
    return "notation";
}

void NotationModule::registerExports()
{
    // Only constructed here: nothing reads settings or files before onInit.
    m_configuration = std::make_shared<NotationConfiguration>();
    m_instrumentsRepository = std::make_shared<InstrumentsRepository>(iocContext());
    m_engravingFontsController = std::make_shared<EngravingFontsController>();

    ioc()->registerService(moduleName(), INotationConfiguration::modularity_interfaceInfo(), m_configuration);
    ioc()->registerService(moduleName(), IInstrumentsRepository::modularity_interfaceInfo(), m_instrumentsRepository);
}

void NotationModule::resolveImports()
{
    // Every module has published its services by now: the chooser of the application wins.
    if (!ioc()->resolve<ISelectInstrumentsScenario>(moduleName(), "")) {
        ioc()->registerService(moduleName(), ISelectInstrumentsScenario::modularity_interfaceInfo(),
                               std::make_shared<HeadlessSelectInstrumentsScenario>());
    }

    auto writers = ioc()->resolve<project::INotationWritersRegister>(moduleName(), "");
    // Without a writers register no writer is registered, though the chooser fallback above has
    // already happened.
    if (!writers) {
        return;
    }

    // "spos" writes segment positions and "mpos" measure positions; both use the same writer
    // class.
    writers->reg({ "spos" }, std::make_shared<PositionsWriter>(PositionsWriter::ElementType::SEGMENT, iocContext()));
    writers->reg({ "mpos" }, std::make_shared<PositionsWriter>(PositionsWriter::ElementType::MEASURE, iocContext()));
    // One writer per container form: ZIP for "tvxz", folder for "tvxx".
    writers->reg({ "tvxz" }, std::make_shared<TvxNotationWriter>(engraving::TvxIoMode::Zip));
    writers->reg({ "tvxx" }, std::make_shared<TvxNotationWriter>(engraving::TvxIoMode::Dir));
}

void NotationModule::onDeinit()
{
    // Guards against onDeinit running without registerExports having created the repository.
    if (m_instrumentsRepository) {
        m_instrumentsRepository->deinit();
    }
}

void NotationModule::onInit(const orva::IApplication::RunMode&)
{
    // Running before registerExports leaves the members null; the assertion then stops any service
    // from starting.
    ON_ASSERT_FAILED(m_configuration && m_instrumentsRepository && m_engravingFontsController) {
        return;
    }

    m_configuration->init();
    m_instrumentsRepository->init();
    m_engravingFontsController->init();

    // The orientation is copied once here into a static flag that the engraving code reads.
    engraving::Quenor::_verticalOrientation = m_configuration->canvasOrientation().val == Orientation::Vertical;

    auto pathsRegister = ioc()->resolve<orva::diagnostics::IDiagnosticsPathsRegister>(moduleName(), "");
    if (pathsRegister) {
        pathsRegister->reg("instruments", m_configuration->instrumentsXmlPath());
        pathsRegister->reg("score orders", m_configuration->scoreOrdersXmlPath());
        const orva::io::path_t userInstruments = m_configuration->userInstrumentsFolder();
        // The user instruments folder is optional and registered only when configured.
        if (!userInstruments.empty()) {
            pathsRegister->reg("user instruments folder", userInstruments);
        }
    }
}
