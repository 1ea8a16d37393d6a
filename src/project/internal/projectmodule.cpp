/*
 * Registers the project services in registerExports. resolveImports then connects UI actions,
 * dialog URIs and extension exec points, each one only if its registry resolves. onInit starts the
 * kept services, and only in GUI mode. Services that need init() are kept as members. The others
 * are handed to the container, and the module keeps no pointer to them.
 */
#include "projectmodule.h"

#include "global/extensions/iextensionsexecpointsregister.h"
#include "global/modularity/modulesioc.h"
#include "global/ui/iinteractiveuriregister.h"
#include "global/ui/iuiactionsregister.h"

#include "engravingpluginapihelper.h"
#include "exportprojectscenario.h"
#include "notationreadersregister.h"
#include "notationwritersregister.h"
#include "opensaveprojectscenario.h"
#include "projectactionscontroller.h"
#include "projectautosaver.h"
#include "projectconfiguration.h"
#include "projectcreator.h"
#include "projectmigrator.h"
#include "projectrwregister.h"
#include "projectuiactions.h"
#include "projectworkflows.h"
#include "cloud/cloudservices.h"
#include "recentfilescontroller.h"
#include "templatesrepository.h"
#include "tvxmetareader.h"

using namespace tes::project;

namespace {
// The QML module under which every dialog type in kProjectDialogUris is registered.
const char* const kProjectQmlModule = "Tessiva.Project";

// Each pair maps a dialog URI to the QML type opened for it. The migration entry is the URI that
// ProjectMigrator opens.
const std::pair<const char*, const char*> kProjectDialogUris[] = {
    { "tessiva://project/newscore", "NewScoreDialog" },
    { "tessiva://project/asksavelocationtype", "AskSaveLocationTypeDialog" },
    { "tessiva://project/savetocloud", "SaveToCloudDialog" },
    { "tessiva://project/alsosharesonvara", "AlsoShareSonvaraDialog" },
    { "tessiva://project/export", "ExportDialog" },
    { "tessiva://project/migration", "MigrationDialog" },
    { "tessiva://project/properties", "ProjectPropertiesDialog" },
    { "tessiva://project/convert/selectfiles", "ConvertFileToScoreDialog" },
    { "tessiva://project/upload/progress", "UploadProgressDialog" },
    { "tessiva://project/upload/success", "ProjectUploadedDialog" },
    { "tessiva://project/audiogenerationsettings", "AudioGenerationSettingsDialog" },
};

// Each pair is an exec point name and its title. The title is wrapped in a TranslatableString with
// no context.
const std::pair<const char*, const char*> kProjectExecPoints[] = {
    { "onpost_project_created", "On post project created" },
    { "onpost_project_opened", "On post project opened" },
    { "onpre_project_saved", "On pre project save" },
    { "onpost_project_saved", "On post project saved" },
};
}

ProjectModule::ProjectModule() = default;

ProjectModule::~ProjectModule()
{
    // The kept services go in the reverse order of their declaration.
    m_convertFileToScoreService = nullptr;
    m_convertFileToScoreScenario = nullptr;
    m_engravingPluginAPIHelper = nullptr;
    m_projectAutoSaver = nullptr;
    m_recentFilesController = nullptr;
    m_actionsController = nullptr;
    // The configuration is released last.
    m_configuration = nullptr;
}

std::string ProjectModule::moduleName() const
{
    return "project";
}

void ProjectModule::registerExports()
{
    const ivra::modularity::ContextPtr ctx = iocContext();

    // These are kept as members because onInit calls init() on each of them. RecentFilesController
    // is the only one built without the context.
    m_configuration = std::make_shared<ProjectConfiguration>(ctx);
    m_actionsController = std::make_shared<ProjectActionsController>(ctx);
    m_projectAutoSaver = std::make_shared<ProjectAutoSaver>(ctx);
    m_engravingPluginAPIHelper = std::make_shared<EngravingPluginAPIHelper>(ctx);
    m_convertFileToScoreService = std::make_shared<ConvertFileToScoreService>(ctx);
    m_convertFileToScoreScenario = std::make_shared<ConvertFileToScoreScenario>(ctx);
    m_recentFilesController = std::make_shared<RecentFilesController>();

    ivra::modularity::ModulesIoC* container = ioc();
    const std::string module = moduleName();
    // The lambda captures module by reference. It is called only inside this function, while
    // module is still alive.
    auto reg = [container, &module](const ivra::modularity::InterfaceInfo& info,
                                    std::shared_ptr<ivra::modularity::IModuleInterface> service) {
        container->registerService(module, info, std::move(service));
    };

    reg(IProjectConfiguration::modularity_interfaceInfo(), m_configuration);
    reg(IProjectCreator::modularity_interfaceInfo(), std::make_shared<ProjectCreator>());
    // The actions controller is registered under two interfaces, so both lookups reach the same
    // object.
    reg(IProjectFilesController::modularity_interfaceInfo(),
        std::static_pointer_cast<IProjectFilesController>(m_actionsController));
    reg(orva::mi::IProjectProvider::modularity_interfaceInfo(),
        std::static_pointer_cast<orva::mi::IProjectProvider>(m_actionsController));
    // Services created inline from here on are held only by the container, and init() is never
    // called on them from this module.
    reg(IOpenSaveProjectScenario::modularity_interfaceInfo(), std::make_shared<OpenSaveProjectScenario>(ctx));
    reg(IExportProjectScenario::modularity_interfaceInfo(), std::make_shared<ExportProjectScenario>(ctx));
    reg(IRecentFilesController::modularity_interfaceInfo(), m_recentFilesController);
    reg(ITvxMetaReader::modularity_interfaceInfo(), std::make_shared<TvxMetaReader>());
    reg(ITemplatesRepository::modularity_interfaceInfo(), std::make_shared<TemplatesRepository>());
    reg(IProjectMigrator::modularity_interfaceInfo(), std::make_shared<ProjectMigrator>(ctx));
    reg(IProjectAutoSaver::modularity_interfaceInfo(), m_projectAutoSaver);
    reg(tes::engraving::IEngravingPluginAPIHelper::modularity_interfaceInfo(), m_engravingPluginAPIHelper);
    reg(orva::cloud::IPartoraService::modularity_interfaceInfo(), std::make_shared<orva::cloud::PartoraService>(ctx));
    reg(orva::cloud::ISonvaraService::modularity_interfaceInfo(), std::make_shared<orva::cloud::SonvaraService>(ctx));
    reg(IConvertFileToScoreService::modularity_interfaceInfo(), m_convertFileToScoreService);
    reg(IConvertFileToScoreScenario::modularity_interfaceInfo(), m_convertFileToScoreScenario);
    reg(INotationReadersRegister::modularity_interfaceInfo(), std::make_shared<NotationReadersRegister>());
    reg(INotationWritersRegister::modularity_interfaceInfo(), std::make_shared<NotationWritersRegister>());
    reg(IProjectRWRegister::modularity_interfaceInfo(), std::make_shared<ProjectRWRegister>());
}

void ProjectModule::resolveImports()
{
    ivra::modularity::ModulesIoC* container = ioc();

    // resolve may return null. In that case the registration is skipped and the module still
    // loads.
    if (auto actionsRegister = container->resolve<orva::ui::IUiActionsRegister>(moduleName(), __func__)) {
        // The UI actions share the same actions controller that is registered above.
        actionsRegister->reg(std::make_shared<ProjectUiActions>(m_actionsController, iocContext()));
    }

    if (auto uriRegister = container->resolve<orva::ui::IInteractiveUriRegister>(moduleName(), __func__)) {
        for (const auto& [uri, qmlType] : kProjectDialogUris) {
            uriRegister->registerQmlUri(orva::Uri(std::string(uri)), kProjectQmlModule, qmlType);
        }
    }

    if (auto execPointsRegister = container->resolve<orva::extensions::IExtensionsExecPointsRegister>(moduleName(), __func__)) {
        for (const auto& [name, title] : kProjectExecPoints) {
            // Every exec point is registered under this module's name.
            execPointsRegister->reg(moduleName(), orva::extensions::ExecPoint { name, orva::TranslatableString(nullptr, title) });
        }
    }
}

void ProjectModule::onInit(const orva::IApplication::RunMode& mode)
{
    // Without a user interface there are no file workflows to start.
    if (mode != orva::IApplication::RunMode::Gui) {
        return;
    }

    // The configuration is initialised before the other kept services. In other run modes none of
    // these init() calls happens, and the configuration's change channels stay silent.
    m_configuration->init();
    m_actionsController->init();
    m_recentFilesController->init();
    m_projectAutoSaver->init();
    m_convertFileToScoreService->init();
    m_convertFileToScoreScenario->init();
}

// Nothing is deferred for this module.
void ProjectModule::onDelayedInit()
{
}
