#pragma once

#include <memory>
#include <string>

#include <QIODevice>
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
#include "notation/inotationconfiguration.h"
#include "notation/inotationselection.h"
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
#include "project/itvxmetareader.h"
#include "project/internal/cloud/ipartoraservice.h"
#include "project/internal/cloud/isonvaraservice.h"

class QTimer;

namespace tes::project {
// Receives the file actions of the application ("file-open", "file-save", ...): opens,
// closes, saves and exports the project of its context, with the questions and
// warnings around them. Every operation runs on the main thread; the busy flags keep
// an operation that waits in a dialog from being entered again.
//
// Map of ProjectActionsController (files under src/project/internal/):
//   projectactionscontroller.cpp          the action table, the current project and notation,
//                                         new, close, export, print, import, update checks
//   projectactionscontroller_open.cpp     the open road: from a file or an address to the
//                                         current project
//   projectactionscontroller_save.cpp     the save road: where, whether, and the failure dialogs
//   projectactionscontroller_cloud.cpp    the cloud roads: opening from, saving and publishing
//                                         to the score-sharing service, sharing audio
class ProjectActionsController : public IProjectFilesController, public orva::mi::IProjectProvider,
    public ivra::modularity::Contextable, public orva::actions::Actionable, public ivra::async::Asyncable
{
public:
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<ITvxMetaReader> tvxMetaReader;
    ivra::modularity::GlobalInject<notation::INotationConfiguration> notationConfiguration;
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
    ivra::modularity::ContextInject<orva::cloud::IPartoraService> partoraService { this };
    ivra::modularity::ContextInject<orva::cloud::ISonvaraService> sonvaraService { this };

public:
    // The button ids of this controller's own dialog buttons.
    static constexpr int kButton26 = 26;
    static constexpr int kButton27 = 27;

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
    notation::INotationSelectionPtr currentNotationSelection() const;
    //! A current selection that is not empty.
    bool hasSelection() const;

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

    // ---- Cloud scores (projectactionscontroller_cloud.cpp)

    //! Code 3009 for an address this system does not open.
    orva::Ret openTessivaUrl(const QUrl& url);
    //! Code 3010 for an invalid score id, 21 while an open or a download runs.
    orva::Ret openScoreFromPartora(const QUrl& url);
    void downloadAndOpenCloudProject(int scoreId, const QString& hash = QString(), const QString& secret = QString(),
                                     bool isOwner = true);
    orva::Ret doOpenCloudProject(const orva::io::path_t& path, const CloudProjectInfo& info, bool isOwner);
    orva::Ret doOpenCloudProjectOffline(const orva::io::path_t& path, const QString& displayNameOverride);
    //! A local copy of a cloud score: downloaded anew when the service answers, else opened offline.
    orva::Ret openCloudProjectPath(const orva::io::path_t& path, const QString& displayNameOverride);

    // ---- Saving to the cloud and publishing

    // A score's rendered audio: the open device holding it and its format.
    struct AudioFile {
        QString format;
        std::shared_ptr<QIODevice> device;

        bool isValid() const { return !format.isEmpty() && device != nullptr; }
    };

    bool saveProjectToCloud(const CloudProjectInfo& info, SaveMode saveMode);
    void publish();
    //! Waits in a nested event loop for the upload to finish.
    orva::Ret uploadProject(const CloudProjectInfo& info, const AudioFile& audio, bool openEditUrl, bool isPublishing);
    orva::RetVal<bool> needGenerateAudio(bool isPublic);
    orva::Ret askAudioGenerationSettings();
    void onProjectSuccessfullyUploaded(const QUrl& editUrl = QUrl(), bool isFirstSave = true);
    orva::Ret onProjectUploadFailed(const orva::Ret& ret, const CloudProjectInfo& info, const AudioFile& audio,
                                    bool openEditUrl, bool isPublishing);
    QUrl scoreManagerUrl() const;
    void warnCloudIsNotAvailable();
    void showUploadProgressDialog();
    void closeUploadProgressDialog();

    // ---- Sharing audio

    void shareAudio();
    void shareAudio(const AudioFile& audio);
    //! Invalid when the score cannot be rendered to an MP3.
    AudioFile exportMp3(notation::INotationPtr notation) const;
    void uploadAudioToSonvara(const AudioFile& audio, INotationProjectPtr project, const CloudAudioInfo& info);
    void onAudioSuccessfullyUploaded(const QUrl& url);
    void onAudioUploadFailed(const orva::Ret& ret);
    void uploadAudioToPartora(const AudioFile& audio, const QUrl& sourceUrl, const QUrl& editUrl, bool isFirstSave,
                              bool isPublishing);
    void alsoShareSonvara(const AudioFile& audio);

    // ---- Busy flags

    bool isSaveInProgress() const { return m_saveInProgress; }
    bool isOpenInProgress() const { return m_openInProgress; }
    bool isCloseInProgress() const { return m_closeInProgress; }
    bool isCloudUploadInProgress() const { return m_cloudUploadInProgress; }
    bool isDownloadInProgress() const { return m_downloadInProgress; }
    int cloudSaveCount() const { return m_cloudSaveCount; }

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
