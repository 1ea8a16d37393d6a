#pragma once

#include <memory>
#include <string>

#include <QString>
#include <QUrl>

#include "global/actions/actionable.h"
#include "global/actions/iactionsdispatcher.h"
#include "global/async/asyncable.h"
#include "global/extensions/iextensionsprovider.h"
#include "global/iinteractive.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/multiwindows/imultiwindowsprovider.h"
#include "global/multiwindows/iprojectprovider.h"
#include "global/orvasampler/iorvasamplercheckupdatescenario.h"
#include "global/orvasounds/iorvasoundscheckupdatescenario.h"
#include "global/types/uri.h"

#include "context/iglobalcontext.h"
#include "playback/iplaybackcontroller.h"
#include "print/iprintprovider.h"

#include "project/iexportprojectscenario.h"
#include "project/inotationreadersregister.h"
#include "project/iopensaveprojectscenario.h"
#include "project/iprojectautosaver.h"
#include "project/iprojectconfiguration.h"
#include "project/iprojectcreator.h"
#include "project/iprojectfilescontroller.h"
#include "project/irecentfilescontroller.h"

class QTimer;

namespace tes::project {
// Receives the file actions of the application ("file-open", "file-save", ...): opens,
// closes, saves and exports the project of its context, with the questions and
// warnings around them. Every operation runs on the main thread; the busy flags keep
// an operation that waits in a dialog from being entered again.
class ProjectActionsController : public IProjectFilesController, public orva::mi::IProjectProvider,
    public ivra::modularity::Contextable, public orva::actions::Actionable, public ivra::async::Asyncable
{
public:
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    // Looked up in the context first: a context may bring its own.
    ivra::modularity::ContextInject<orva::mi::IMultiWindowsProvider> multiwindowsProvider { this };
    ivra::modularity::ContextInject<IProjectCreator> projectCreator { this };
    ivra::modularity::ContextInject<INotationReadersRegister> readers { this };
    ivra::modularity::ContextInject<IRecentFilesController> recentFilesController { this };
    ivra::modularity::ContextInject<IProjectAutoSaver> projectAutoSaver { this };
    ivra::modularity::ContextInject<IOpenSaveProjectScenario> openSaveProjectScenario { this };
    ivra::modularity::ContextInject<IExportProjectScenario> exportProjectScenario { this };
    ivra::modularity::ContextInject<orva::actions::IActionsDispatcher> dispatcher { this };
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };
    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };
    ivra::modularity::ContextInject<playback::IPlaybackController> playbackController { this };
    ivra::modularity::ContextInject<print::IPrintProvider> printProvider { this };
    ivra::modularity::ContextInject<orva::orvasounds::IOrvaSoundsCheckUpdateScenario> orvaSoundsCheckUpdateScenario { this };
    ivra::modularity::ContextInject<orva::orvasampler::IOrvaSamplerCheckUpdateScenario> orvaSamplerCheckUpdateScenario { this };
    ivra::modularity::ContextInject<orva::extensions::IExtensionsProvider> extensionsProvider { this };

public:
    // The button ids of this controller's own dialog buttons.
    static constexpr int BUTTON_26 = 26;
    static constexpr int BUTTON_27 = 27;

    explicit ProjectActionsController(const ivra::modularity::ContextPtr& iocCtx);
    ~ProjectActionsController() override;

    ProjectActionsController(const ProjectActionsController&) = delete;
    ProjectActionsController& operator=(const ProjectActionsController&) = delete;

    //! Registers the file actions with the context's dispatcher.
    void init();

    // ---- IProjectFilesController

    bool isUrlSupported(const QUrl& url) const override;
    bool isFileSupported(const orva::io::path_t& path) const override;
    orva::Ret openProject(const ProjectFile& file) override;
    bool closeOpenedProject(bool goToHome = true) override;

    bool saveProject(const orva::io::path_t& path = orva::io::path_t()) override;
    bool saveProjectLocally(const orva::io::path_t& path = orva::io::path_t(), SaveMode saveMode = SaveMode::Save,
                            bool createBackup = true) override;

    const ProjectBeingDownloaded& projectBeingDownloaded() const override;
    ivra::async::Notification projectBeingDownloadedChanged() const override;

    // ---- Actionable, IProjectProvider

    bool canReceiveAction(const orva::actions::ActionCode& code) const override;

    bool isProjectOpened(const orva::io::path_t& path) const override;
    bool isAnyProjectOpened() const override;

    // ---- The current project and its notation (null when a link is missing)

    INotationProjectPtr currentNotationProject() const;
    notation::IMasterNotationPtr currentMasterNotation() const;
    notation::INotationPtr currentNotation() const;
    notation::INotationInteractionPtr currentInteraction() const;

    // ---- Simple actions

    void newProject();
    //! "file-close": closes and shows the home page.
    void closeProject();
    void continueLastSession();
    void exportScore();
    void importPdf();
    void importAudioToScore();
    void printScore();
    void clearRecentScores();
    void openProjectProperties();

    // ---- Opening and closing

    //! "file-open": argument 0 the address, argument 1 the name to show instead.
    void openProject(const orva::actions::ActionData& args);
    //! Code 21 while another open runs; a failure when a project is already open here.
    orva::Ret openProject(const orva::io::path_t& path, const QString& displayNameOverride = QString());
    orva::Ret doOpenProject(const orva::io::path_t& path);
    orva::RetVal<INotationProjectPtr> loadProject(const orva::io::path_t& path);
    orva::Ret loadWithFallback(INotationProjectPtr project, const orva::io::path_t& path, const std::string& format);
    bool shouldRetryLoadAfterError(const orva::Ret& ret, const orva::io::path_t& path);
    RecentFile makeRecentFile(INotationProjectPtr project) const;
    orva::Ret doFinishOpenProject();
    orva::Ret openPageIfNeed(const orva::Uri& pageUri);
    int askAboutSavingScore(INotationProjectPtr project);

    //! The seventeen filters of the open-file dialog.
    static std::vector<std::string> openingFileFilters();

    // ---- Saving

    bool saveProject(SaveMode saveMode, SaveLocationType saveLocationType = SaveLocationType::Undefined, bool force = false);
    //! "file-save-at": argument 0 the path; nothing without one.
    void saveProjectAt(const orva::actions::ActionData& args);
    bool saveProjectAt(const SaveLocation& location, SaveMode saveMode = SaveMode::Save, bool force = false);
    //! Code 3001 without a current project, else the project's own answer.
    orva::Ret canSaveProject() const;
    bool askIfUserAgreesToSaveProjectWithErrors(const orva::Ret& ret, const SaveLocation& location);
    bool askIfUserAgreesToSaveCorruptedScore(const SaveLocation& location, const std::string& errorText, bool newlyCreated);
    bool askIfUserAgreesToSaveCorruptedScoreUponOpenning(const SaveLocation& location, const std::string& errorText);
    bool askIfUserAgreesToSaveCorruptedScoreLocally(const std::string& errorText, bool canRevert);
    void showErrCorruptedScoreCannotBeSaved(const SaveLocation& location, const std::string& errorText);
    void warnCorruptedScoreCannotBeSavedOnCloud(const std::string& errorText, bool canRevert);
    void warnScoreCouldnotBeSaved(const orva::Ret& ret);
    void warnScoreCouldnotBeSaved(const std::string& errorText);
    int warnScoreHasBecomeCorruptedAfterSave(const orva::Ret& ret);
    void revertCorruptedScoreToLastSaved();
    //! Moves the project's file; a failed move keeps the project's path and its entry.
    void moveProject(INotationProjectPtr project, const orva::io::path_t& newPath, bool replace);

    // ---- The cloud (not reachable in this build)

    bool saveProjectToCloud(const CloudProjectInfo& info, SaveMode saveMode);
    void publish();
    void shareAudio();

    // ---- Busy flags

    bool isSaveInProgress() const { return m_saveInProgress; }
    bool isOpenInProgress() const { return m_openInProgress; }
    bool isCloseInProgress() const { return m_closeInProgress; }

    //! Test hooks for the flags that only the cloud workflows set.
    void setCloudUploadInProgress(bool inProgress) { m_cloudUploadInProgress = inProgress; }
    void setDownloadInProgress(bool inProgress) { m_downloadInProgress = inProgress; }

private:
    bool askIfUserAgreesToOpenProjectWithIncompatibleVersion(const std::string& errorText);
    void warnFileTooNew(const orva::io::path_t& path);
    bool askIfUserAgreesToOpenCorruptedProject(const QString& fileName, const std::string& errorText);
    void warnProjectCriticallyCorrupted(const QString& fileName, const std::string& errorText);
    void warnProjectCannotBeOpened(const orva::Ret& ret, const orva::io::path_t& path);
    //! The answer "Get help": the support forum in the browser.
    void openSupportForum();
    void selectScoreOpeningFile();
    void startUpdateChecksTimer();
    void runUpdateChecks();

    bool m_saveInProgress = false;
    bool m_closeInProgress = false;
    bool m_openInProgress = false;
    bool m_publishInProgress = false;
    bool m_cloudUploadInProgress = false;
    bool m_audioShareInProgress = false;
    bool m_downloadInProgress = false;
    std::shared_ptr<orva::Progress> m_projectUploadProgress;
    std::shared_ptr<orva::Progress> m_audioUploadProgress;
    int m_cloudSaveCount = 0;
    ProjectBeingDownloaded m_projectBeingDownloaded;
    ivra::async::Notification m_projectBeingDownloadedChanged;

    std::unique_ptr<QTimer> m_updateChecksTimer;
};
}
