/*
 * Binds the application's file actions to handlers on this controller and decides which of them
 * may run. Whether a project is open, and whether a cloud upload is running, gates the actions.
 * The current project, master notation, notation, interaction and selection are resolved as a
 * chain, where a missing link makes every later link null. The simple actions read and set the
 * open and download busy flags, which the open and cloud workflows also use. After an open, the
 * update checks run from a single-shot timer.
 */
#include "projectactionscontroller.h"

#include <set>

#include <QTimer>

#include "global/async/async.h"
#include "global/defer.h"
#include "global/log.h"

#include "notation/imasternotation.h"
#include "notation/inotationinteraction.h"

using namespace tes::project;
using orva::Ret;
using orva::actions::ActionCode;
using orva::actions::ActionData;

namespace {
// These pages go through the interactive service's URI routing, while the two import pages below
// open in the browser through openUrl.
const char* const kPacExportUri = "tessiva://project/export";
const char* const kPacNewScoreUri = "tessiva://project/newscore";
const char* const kPacPropertiesUri = "tessiva://project/properties";

// The pages of the score-sharing service (the project configuration's sharing site) that the
// import actions open.
const char* const kPacPartoraImportUrl = "https://tessiva.com/import";
const char* const kPacPartoraAudioUploadUrl = "https://tessiva.com/upload?format=audio2score";
}

ProjectActionsController::ProjectActionsController(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

ProjectActionsController::~ProjectActionsController() = default;

// Until init runs, no file action reaches this controller. Without a dispatcher, init logs a
// warning and nothing is registered. Argumentless actions ignore any ActionData.
void ProjectActionsController::init()
{
    const auto& d = dispatcher.get();
    if (!d) {
        LOGW() << "no actions dispatcher: the file actions are not registered";
        return;
    }

    d->reg(this, "file-new", [this]() { newProject(); });
    d->reg(this, "file-open", [this](const ActionData& args) { openProject(args); });
    d->reg(this, "file-close", [this]() { closeProject(); });
    // Every save action passes force false. Undefined leaves the choice of location to
    // saveProject. Save-selection is pinned to Local, and save-to-cloud is Save mode with a Cloud
    // location.
    d->reg(this, "file-save", [this]() { saveProject(SaveMode::Save, SaveLocationType::Undefined, false); });
    d->reg(this, "file-save-as", [this]() { saveProject(SaveMode::SaveAs, SaveLocationType::Undefined, false); });
    d->reg(this, "file-save-a-copy", [this]() { saveProject(SaveMode::SaveCopy, SaveLocationType::Undefined, false); });
    d->reg(this, "file-save-selection", [this]() { saveProject(SaveMode::SaveSelection, SaveLocationType::Local, false); });
    d->reg(this, "file-save-to-cloud", [this]() { saveProject(SaveMode::Save, SaveLocationType::Cloud, false); });
    d->reg(this, "file-save-at", [this](const ActionData& args) { saveProjectAt(args); });
    d->reg(this, "file-publish", [this]() { publish(); });
    d->reg(this, "file-share-audio", [this]() { shareAudio(); });
    d->reg(this, "file-export", [this]() { exportScore(); });
    d->reg(this, "file-import-pdf", [this]() { importPdf(); });
    d->reg(this, "file-import-audio-to-score", [this]() { importAudioToScore(); });
    d->reg(this, "print", [this]() { printScore(); });
    d->reg(this, "clear-recent", [this]() { clearRecentScores(); });
    d->reg(this, "continue-last-session", [this]() { continueLastSession(); });
    d->reg(this, "project-properties", [this]() { openProjectProperties(); });
}

// With a project open, every action is accepted except the two that start a cloud upload while one
// is running. This keeps a second upload from starting.
bool ProjectActionsController::canReceiveAction(const ActionCode& code) const
{
    if (currentNotationProject()) {
        if (m_cloudUploadInProgress) {
            return code != "file-save-to-cloud" && code != "file-publish";
        }
        return true;
    }

    // Without a project, only these six codes are accepted, and any other code returns false. The
    // set is built once, on the first call that has no project.
    static const std::set<ActionCode> kWithoutProject {
        "file-new", "file-open", "file-import-pdf", "file-import-audio-to-score", "continue-last-session", "clear-recent",
    };
    return kWithoutProject.count(code) > 0;
}

const ProjectBeingDownloaded& ProjectActionsController::projectBeingDownloaded() const
{
    return m_projectBeingDownloaded;
}

ivra::async::Notification ProjectActionsController::projectBeingDownloadedChanged() const
{
    return m_projectBeingDownloadedChanged;
}

// ---- The current project

INotationProjectPtr ProjectActionsController::currentNotationProject() const
{
    // Returns null when the context is missing, and every accessor below inherits that null.
    const auto& context = globalContext.get();
    return context ? context->currentProject() : nullptr;
}

// Each accessor returns null as soon as any earlier link is null, so a caller needs to check only
// the value it asked for.
tes::notation::IMasterNotationPtr ProjectActionsController::currentMasterNotation() const
{
    const INotationProjectPtr project = currentNotationProject();
    return project ? project->masterNotation() : nullptr;
}

tes::notation::INotationPtr ProjectActionsController::currentNotation() const
{
    const notation::IMasterNotationPtr master = currentMasterNotation();
    return master ? master->notation() : nullptr;
}

tes::notation::INotationInteractionPtr ProjectActionsController::currentInteraction() const
{
    const notation::INotationPtr notation = currentNotation();
    return notation ? notation->interaction() : nullptr;
}

tes::notation::INotationSelectionPtr ProjectActionsController::currentNotationSelection() const
{
    const notation::INotationInteractionPtr interaction = currentInteraction();
    return interaction ? interaction->selection() : nullptr;
}

bool ProjectActionsController::hasSelection() const
{
    const notation::INotationSelectionPtr selection = currentNotationSelection();
    // Returns false both when there is no selection object and when the selection is empty.
    return selection && !selection->isNone();
}

// ---- Simple actions

void ProjectActionsController::newProject()
{
    // A new score is silently refused while an open or a download runs. The Defer clears the open
    // flag on every return path of this function.
    if (m_openInProgress || m_downloadInProgress) {
        return;
    }
    m_openInProgress = true;
    orva::Defer clearOpen([this]() { m_openInProgress = false; });

    // When a project is already open here, the new score goes to another window. An empty window
    // is activated with "file-new"; otherwise a new window is started for a new score. Failing
    // both, only a warning is logged.
    if (currentNotationProject()) {
        const auto& windows = multiwindowsProvider.get();
        if (windows && windows->hasWindowWithoutProject()) {
            windows->activateWindowWithoutProject({ "file-new" });
        } else if (!windows || !windows->openNewWindow({ "--session-type", "start-with-new" })) {
            LOGW() << "a new score needs another window, and none can be opened";
        }
        return;
    }

    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    // The callback runs whatever value the page resolves with: it fires the extension hook, then
    // finishes the open.
    inter->open(orva::UriQuery(std::string(kPacNewScoreUri))).onResolve(this, [this](const orva::Val&) {
        if (const auto& extensions = extensionsProvider.get()) {
            extensions->notifyExecPoint("onpost_project_created");
        }
        doFinishOpenProject();
    });
}

void ProjectActionsController::closeProject()
{
    const auto& windows = multiwindowsProvider.get();
    const bool otherWindowWithoutProject = windows && windows->hasWindowWithoutProject();

    // Nothing more happens if the close fails or is refused, or if no empty window exists. In that
    // case this window stays.
    if (!closeOpenedProject(true) || !otherWindowWithoutProject) {
        return;
    }

    // The other window is activated first; this one quits afterwards.
    ivra::async::Async::call(this, [this]() {
        if (const auto& d = dispatcher.get()) {
            d->dispatch("quit", ActionData::make(false));
        }
    });
    windows->activateWindowWithoutProject({});
}

void ProjectActionsController::continueLastSession()
{
    const auto& recent = recentFilesController.get();
    const RecentFilesList files = recent ? recent->recentFilesList() : RecentFilesList();
    // An empty recent list, or no recent-files controller, shows the home page. Otherwise only the
    // newest entry is opened, and a failure is only logged here.
    if (files.empty()) {
        openPageIfNeed(orva::Uri(std::string("tessiva://home")));
        return;
    }

    const Ret ret = openProject(files.front().path, QString());
    if (!ret.success()) {
        LOGE() << ret.toString();
    }
}

void ProjectActionsController::exportScore()
{
    // Built once. It serves both the isOpened check and the open, so they name the same page.
    static const orva::UriQuery kExportUri(std::string { kPacExportUri });

    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    // If the export page is already open, nothing happens, so a second one is never stacked.
    if (inter->isOpened(kExportUri.uri()).val) {
        return;
    }
    inter->open(kExportUri);
}

void ProjectActionsController::importPdf()
{
    if (const auto& inter = interactive.get()) {
        inter->openUrl(QUrl(QString::fromLatin1(kPacPartoraImportUrl)));
    }
}

void ProjectActionsController::importAudioToScore()
{
    if (const auto& inter = interactive.get()) {
        inter->openUrl(QUrl(QString::fromLatin1(kPacPartoraAudioUploadUrl)));
    }
}

void ProjectActionsController::printScore()
{
    const auto& context = globalContext.get();
    // Reads the notation straight from the global context rather than through the accessor chain.
    // With no notation, printing does nothing.
    const notation::INotationPtr notation = context ? context->currentNotation() : nullptr;
    if (!notation) {
        return;
    }

    const auto& printer = printProvider.get();
    if (!printer) {
        LOGW() << "no printing in this build";
        return;
    }
    printer->printNotation(notation);
}

void ProjectActionsController::clearRecentScores()
{
    if (const auto& recent = recentFilesController.get()) {
        recent->clearRecentFiles();
    }
}

void ProjectActionsController::openProjectProperties()
{
    if (const auto& inter = interactive.get()) {
        inter->open(orva::UriQuery(std::string(kPacPropertiesUri)));
    }
}

// ---- The update checks after an open

void ProjectActionsController::startUpdateChecksTimer()
{
    // The timer is created and connected only once, so repeated calls never add a second handler.
    // Using the timer as the connection's context ties the connection to the timer's lifetime.
    if (!m_updateChecksTimer) {
        m_updateChecksTimer = std::make_unique<QTimer>();
        m_updateChecksTimer->setSingleShot(true);
        QObject::connect(m_updateChecksTimer.get(), &QTimer::timeout, m_updateChecksTimer.get(), [this]() {
            runUpdateChecks();
        });
    }
    // Restarting resets the countdown. For example, calls at 0 ms and 600 ms run the checks once,
    // at 1600 ms.
    m_updateChecksTimer->start(1000);
}

void ProjectActionsController::runUpdateChecks()
{
    // A pending sounds update takes priority and ends the run. The sampler check starts only when
    // there is no sounds update and it has not started before, so each run shows at most one of
    // the two.
    const auto& sounds = orvaSoundsCheckUpdateScenario.get();
    if (sounds && sounds->hasUpdateToShow()) {
        sounds->showUpdate();
        return;
    }

    const auto& sampler = orvaSamplerCheckUpdateScenario.get();
    if (sampler && !sampler->isCheckStarted()) {
        sampler->checkForUpdate();
    }
}
