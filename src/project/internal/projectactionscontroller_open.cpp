// The open road of the project actions: from a file or an address to the current
// project, with the questions about files that cannot be read without help; and closing.

#include "projectactionscontroller.h"

#include <QFileInfo>

#include "global/async/async.h"
#include "global/cloud/clouderrors.h"
#include "global/defer.h"
#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"

#include "engraving/engravingerrors.h"
#include "engraving/infrastructure/tvxtypes.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
using orva::IInteractive;
namespace io = orva::io;

namespace {
// Address of the score page: doFinishOpenProject opens it after every successful open and waits
// for it before starting update checks; the home address below is opened only by
// closeOpenedProject when asked to go home.
const char* const kPacoNotationPageUri = "tessiva://notation";
const char* const kPacoHomePageUri = "tessiva://home";
// Host that, together with the product's own scheme, makes isUrlSupported accept an address that
// is not a local file, whatever its path or query.
const char* const kPacoOpenScoreHost = "open-score";

// An address for the log: scheme, host and path only. Product addresses carry access
// secrets in their query.
std::string pacoAddressForLog(const QUrl& url)
{
    // Removing query, fragment and user info leaves scheme, host and path. A local file address
    // logs unchanged, while an address ending in "?token=abc" logs without that part.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toStdString();
}

// Values put into dialog texts, which the dialogs may show as rich text.
std::string pacoEscaped(const std::string& text)
{
    // HTML escaping turns <, >, & and quotes into entities, so loader and error texts appear
    // literally instead of being read as markup.
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}
}

// Each entry becomes one translated filter string, the title followed by its patterns in
// parentheses, for example the translated title plus " (*.md)". The first entry joins all patterns
// so the dialog can list every readable file at once.
std::vector<std::string> ProjectActionsController::openingFileFilters()
{
    struct Filter {
        const char* title;
        const char* patterns;
    };
    // Built once on first call; the array order is the order the file dialog shows.
    static const Filter kFilters[] = {
        { "All supported files",
          "*.tvxz *.mxl *.musicxml *.xml *.mid *.midi *.kar *.md *.mgu *.sgu *.cap *.capx *.ove *.scw *.bmw *.bww *.gtp "
          "*.gp3 *.gp4 *.gp5 *.gpx *.gp *.ptb *.mei *.mnx *.json *.tef *.tvxx *.tvxs *.tvxz~" },
        { "Tessiva files", "*.tvxz" },
        { "MusicXML files", "*.mxl *.musicxml *.xml" },
        { "MIDI files", "*.mid *.midi *.kar" },
        { "MNX files (experimental)", "*.mnx *.json" },
        { "MuseData files", "*.md" },
        { "Capella files", "*.cap *.capx" },
        { "BB files (experimental)", "*.mgu *.sgu" },
        { "Overture / Score Writer files (experimental)", "*.ove *.scw" },
        { "Bagpipe Music Writer files (experimental)", "*.bmw *.bww" },
        { "Guitar Pro files", "*.gtp *.gp3 *.gp4 *.gp5 *.gpx *.gp" },
        { "Power Tab Editor files (experimental)", "*.ptb" },
        { "MEI files", "*.mei" },
        { "TablEdit files (experimental)", "*.tef" },
        { "Uncompressed Tessiva folders (experimental)", "*.tvxx" },
        { "Tessiva developer files", "*.tvxs" },
        { "Tessiva backup files", "*.tvxz~" },
    };

    std::vector<std::string> filters;
    // One output string per table entry, so the final size is known in advance.
    filters.reserve(std::size(kFilters));
    for (const Filter& f : kFilters) {
        filters.push_back(orva::trc("project", f.title) + " (" + f.patterns + ")");
    }
    return filters;
}

bool ProjectActionsController::isUrlSupported(const QUrl& url) const
{
    // Local files are judged by suffix alone; any other address is supported only for the product
    // scheme with the open-score host.
    if (url.isLocalFile()) {
        return isFileSupported(io::path_t(url.toLocalFile()));
    }
    return url.scheme() == QLatin1String("tessiva") && url.host() == QLatin1String(kPacoOpenScoreHost);
}

bool ProjectActionsController::isFileSupported(const io::path_t& path) const
{
    const std::string suffix = io::suffix(path);
    // Native files are accepted without consulting the readers. Any other suffix needs a
    // registered reader, and with no reader registry nothing else is supported.
    if (engraving::isTessivaFile(suffix)) {
        return true;
    }
    const auto& r = readers.get();
    return r && r->reader(suffix) != nullptr;
}

bool ProjectActionsController::isProjectOpened(const io::path_t& path) const
{
    const INotationProjectPtr project = currentNotationProject();
    if (!project) {
        return false;
    }
    LOGD() << "project->path: " << project->path() << ", check path: " << path;
    // Exact path comparison with no normalisation here; openProject passes an absolute path so
    // that this matches the stored one.
    return project->path() == path;
}

bool ProjectActionsController::isAnyProjectOpened() const
{
    return currentNotationProject() != nullptr;
}

// ---- Opening

void ProjectActionsController::openProject(const orva::actions::ActionData& args)
{
    // Argument 0 is the address and argument 1 a name shown instead of the file name; a failure is
    // only logged, since the action has no caller to report to.
    const ProjectFile file(args.arg<QUrl>(0), args.arg<QString>(1));
    const Ret ret = openProject(file);
    if (!ret.success()) {
        LOGE() << ret.toString();
    }
}

Ret ProjectActionsController::openProject(const ProjectFile& file)
{
    LOGI() << "Try open project: url = " << pacoAddressForLog(file.url)
           << ", displayNameOverride = " << file.displayNameOverride.toStdString();

    // An empty address means no file was chosen yet. The file dialog starts and Ok is returned at
    // once, before any file is picked, so the real open happens later in the dialog callback.
    if (file.url.isEmpty()) {
        selectScoreOpeningFile();
        return Ret(Ret::Ok);
    }

    if (file.url.isLocalFile()) {
        return openProject(io::path_t(file.url.toLocalFile()), file.displayNameOverride);
    }

    // Product-scheme addresses that are not local files take the online route.
    if (file.url.scheme() == QLatin1String("tessiva")) {
        return openTessivaUrl(file.url);
    }

    // Any other scheme ends with this numeric code and shows no dialog.
    return Ret(3009);
}

void ProjectActionsController::selectScoreOpeningFile()
{
    const auto& inter = interactive.get();
    const auto& config = configuration.get();
    // Without an interactive service nothing can be asked, so the request ends silently. Without
    // configuration the dialog starts in an empty default directory.
    if (!inter) {
        return;
    }

    const io::path_t dir = config ? config->defaultOpenProjectsPath() : io::path_t();
    inter->selectOpeningFile(orva::trc("project", "Open"), dir, openingFileFilters())
    .onResolve(this, [this](const io::path_t& path) {
        if (path.empty()) {
            return;
        }
        if (const auto& c = configuration.get()) {
            c->setLastOpenedProjectsPath(io::dirpath(path));
        }
        openProject(path, QString());
    });
}

Ret ProjectActionsController::openProject(const io::path_t& givenPath, const QString& displayNameOverride)
{
    // Re-entry guard: an open is refused while another open or a download runs. The Defer resets
    // the flag on every return below, early ones included.
    if (m_openInProgress || m_downloadInProgress) {
        return Ret(Ret::InternalError);
    }
    m_openInProgress = true;
    orva::Defer clearOpen([this]() { m_openInProgress = false; });

    const auto& fs = fileSystem.get();
    // Relative paths are made absolute so the current-project and other-window checks compare the
    // same form of the path; an empty result is rejected.
    const io::path_t path = fs ? fs->absoluteFilePath(givenPath) : io::absoluteFilePath(givenPath);
    if (path.empty()) {
        return Ret(Ret::UnknownError);
    }

    // Opening the score that is already current does not reload it; only the after-open steps
    // (extension notification, page switch, update checks) run again.
    if (isProjectOpened(path)) {
        return doFinishOpenProject();
    }

    const auto& windows = multiwindowsProvider.get();
    // A score already open in another window is brought to the front instead of being loaded a
    // second time.
    if (windows && windows->isProjectOpenedElsewhere(path)) {
        windows->activateWindowWithProject(path);
        return Ret(Ret::Ok);
    }

    if (currentNotationProject()) {
        // Another score opens in another instance, given as separate arguments.
        std::vector<std::string> args { path.toStdString() };
        if (!displayNameOverride.isEmpty()) {
            args.push_back("--score-display-name-override");
            args.push_back(displayNameOverride.toStdString());
        }
        // When the provider is missing or no new window starts, the open fails with NotSupported
        // rather than replacing the score that is open here.
        if (windows && windows->openNewWindow(args)) {
            return Ret(Ret::Ok);
        }
        return Ret(Ret::NotSupported, "A score is already open: close it before opening another one");
    }

    const auto& config = configuration.get();
    // Cloud scores other than legacy ones take the cloud route; local files and legacy cloud files
    // load directly.
    if (config && config->isCloudProject(path) && !config->isLegacyCloudProject(path)) {
        return openCloudProjectPath(path, displayNameOverride);
    }
    return doOpenProject(path);
}

Ret ProjectActionsController::doOpenProject(const io::path_t& path)
{
    PROFILE_FUNCTION();

    // A failed load returns its result unchanged; any dialog about it was already shown during
    // loading.
    const RetVal<INotationProjectPtr> rv = loadProject(path);
    if (!rv.ret.success()) {
        return rv.ret;
    }

    const INotationProjectPtr project = rv.val;
    const auto& autoSaver = projectAutoSaver.get();
    // The autosave of a newly created project stays out of recent files; every other opened file
    // is put first in the list.
    if (!autoSaver || !autoSaver->isAutosaveOfNewlyCreatedProject(path)) {
        if (const auto& recent = recentFilesController.get()) {
            recent->prependRecentFile(makeRecentFile(project));
        }
    }

    if (const auto& context = globalContext.get()) {
        // Only a fully loaded project becomes current, so a failed load leaves the context as it
        // was.
        context->setCurrentProject(project);
    }

    return doFinishOpenProject();
}

RetVal<INotationProjectPtr> ProjectActionsController::loadProject(const io::path_t& path)
{
    PROFILE_FUNCTION();

    const auto& creator = projectCreator.get();
    // Each load works on a fresh project object. A missing creator yields null, and the assert
    // branch then returns InternalError.
    const INotationProjectPtr project = creator ? creator->newProject(iocContext()) : nullptr;
    ON_ASSERT_FAILED(project) {
        return Ret(Ret::InternalError);
    }

    const auto& autoSaver = projectAutoSaver.get();
    const bool hasUnsavedChanges = autoSaver && autoSaver->projectHasUnsavedChanges(path);
    // With recorded unsaved changes the autosave file is read instead, while the format still
    // comes from the original path's suffix. For score.mxl with an autosave, the autosave path is
    // loaded as mxl.
    const io::path_t loadPath = hasUnsavedChanges ? autoSaver->projectAutoSavePath(path) : path;
    const std::string format = io::suffix(path);

    const Ret ret = loadWithFallback(project, loadPath, format);
    if (!ret.success()) {
        return ret;
    }

    // After reading the autosave, the project is pointed back at the original path and marked
    // unsaved, so the next save writes the original file and closing asks about saving.
    if (hasUnsavedChanges) {
        project->setPath(path);
        project->markAsUnsaved();
    }

    // The newly created mark makes saveProject ask for a location on the first save.
    if (autoSaver && autoSaver->isAutosaveOfNewlyCreatedProject(path)) {
        project->markAsNewlyCreated();
    }

    return RetVal<INotationProjectPtr>::make_ok(project);
}

Ret ProjectActionsController::loadWithFallback(INotationProjectPtr project, const io::path_t& path,
                                               const std::string& format)
{
    // First attempt with default parameters. Success, a user cancel, or a refusal from
    // shouldRetryLoadAfterError ends here; otherwise one more load runs with forceLoad set and its
    // result is final, so a project is loaded at most twice.
    Ret ret = project->load(path, OpenParams(), format);
    if (ret.success() || ret.code() == int(Ret::Cancel) || !shouldRetryLoadAfterError(ret, path)) {
        return ret;
    }

    OpenParams params;
    params.forceLoad = true;
    return project->load(path, params, format);
}

bool ProjectActionsController::shouldRetryLoadAfterError(const Ret& ret, const io::path_t& path)
{
    // loadWithFallback only calls this after a failure; a success answers yes without any dialog.
    if (ret.success()) {
        return true;
    }

    const QString fileName = io::filename(path, true).toQString();
    // Each error class gets its own dialog, and the return value says whether a forced reload
    // should follow.
    switch (static_cast<engraving::Err>(ret.code())) {
    case engraving::Err::ErrVersionTooOld:
    case engraving::Err::ErrDevVersion300:
        // Files from an old or developer version are reloaded only when the user picks Open
        // anyway.
        return askIfUserAgreesToOpenProjectWithIncompatibleVersion(ret.text());
    case engraving::Err::ErrVersionTooNew: {
        // A too-new file always shows the warning; a forced reload follows only when configuration
        // disables version checking, and never without configuration.
        warnFileTooNew(path);
        const auto& config = configuration.get();
        return config && config->disableVersionChecking();
    }
    case engraving::Err::ErrCorrupted:
        return askIfUserAgreesToOpenCorruptedProject(fileName, ret.text());
    case engraving::Err::ErrCriticallyCorrupted:
        // Critically corrupted files are never reloaded; the dialog only offers help.
        warnProjectCriticallyCorrupted(fileName, ret.text());
        return false;
    default:
        break;
    }

    // Every other code, not-found and open failures included, gets the generic dialog and no
    // retry.
    warnProjectCannotBeOpened(ret, path);
    return false;
}

bool ProjectActionsController::askIfUserAgreesToOpenProjectWithIncompatibleVersion(const std::string& errorText)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return false;
    }

    // Open anyway is the default button. Any other answer, including closing the dialog, counts as
    // a refusal.
    const IInteractive::ButtonData openAnyway(kButton26, orva::trc("project", "Open anyway"), true);
    const IInteractive::Result result = inter->warningSync(
        pacoEscaped(errorText), IInteractive::Text(), { inter->buttonData(IInteractive::Cancel), openAnyway }, openAnyway.button,
        IInteractive::Options(IInteractive::Option::WithIcon));
    return result.button == openAnyway.button;
}

void ProjectActionsController::warnFileTooNew(const io::path_t& path)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    const std::string title = orva::qtrc("project", "Cannot read file %1")
                              .arg(io::toNativeSeparators(path).toQString().toHtmlEscaped()).toStdString();
    const std::string text = orva::qtrc("project", "This file was saved using a newer version of Tessiva Studio. "
                                                   "Please visit <a href=\"%1\">Velmora</a> to obtain the latest version.")
                             .arg(QString::fromLatin1(engraving::kProductWebsiteUrl)).toStdString();
    // Shown without buttons to choose from; the caller does not wait for it.
    inter->error(title, IInteractive::Text(text), {}, IInteractive::NoButton,
                 IInteractive::Options(IInteractive::Option::WithIcon));
}

bool ProjectActionsController::askIfUserAgreesToOpenCorruptedProject(const QString& fileName, const std::string& errorText)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return false;
    }

    // The file name is escaped before being placed in the title.
    const std::string title = orva::qtrc("project", "File “%1” is corrupted").arg(fileName.toHtmlEscaped()).toStdString();
    const std::string body = orva::trc("project", "This file contains errors that could cause Tessiva Studio to malfunction.");
    const IInteractive::ButtonData openAnyway(kButton26, orva::trc("project", "Open anyway"), true);
    // The escaped loader text goes into the detail part of the message, below the fixed body.
    const IInteractive::Result result = inter->warningSync(
        title, IInteractive::Text(body, IInteractive::AutoText, pacoEscaped(errorText)),
        { inter->buttonData(IInteractive::Cancel), openAnyway }, openAnyway.button,
        IInteractive::Options(IInteractive::Option::WithIcon));
    return result.button == openAnyway.button;
}

void ProjectActionsController::warnProjectCriticallyCorrupted(const QString& fileName, const std::string& errorText)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    const std::string title = orva::qtrc("project", "File “%1” is corrupted and cannot be opened").arg(fileName.toHtmlEscaped()).toStdString();
    const std::string body = orva::trc("project", "Get help for this issue on Velmora.");
    const IInteractive::ButtonData getHelp(kButton26, orva::trc("project", "Get help"), true);
    // Asynchronous, so this returns before the user answers; the callback opens the forum only for
    // the help button.
    inter->error(title, IInteractive::Text(body, IInteractive::AutoText, pacoEscaped(errorText)),
                 { inter->buttonData(IInteractive::Cancel), getHelp }, getHelp.button,
                 IInteractive::Options(IInteractive::Option::WithIcon))
    .onResolve(this, [this](const IInteractive::Result& result) {
        if (result.button == kButton26) {
            openSupportForum();
        }
    });
}

void ProjectActionsController::openSupportForum()
{
    const auto& inter = interactive.get();
    const auto& config = configuration.get();
    // Both services are needed; with either missing nothing opens.
    if (inter && config) {
        inter->openUrl(config->supportForumUrl());
    }
}

void ProjectActionsController::warnProjectCannotBeOpened(const Ret& ret, const io::path_t& path)
{
    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }

    const std::string title = orva::qtrc("project", "Cannot read file %1")
                              .arg(io::toNativeSeparators(path).toQString().toHtmlEscaped()).toStdString();
    std::string body;
    // Not-found and open-failed codes get fixed explanations. Any other code shows the loader's
    // text escaped, or a generic sentence when that text is empty.
    switch (static_cast<engraving::Err>(ret.code())) {
    case engraving::Err::ErrNotFound:
        body = orva::trc("project", "This file does not exist or cannot be accessed at the moment.");
        break;
    case engraving::Err::ErrOpenFailed:
        body = orva::trc("project", "This file could not be opened. Please make sure that Tessiva Studio has permission to read this file.");
        break;
    default:
        body = ret.text().empty() ? orva::trc("project", "An error occurred while reading this file.") : pacoEscaped(ret.text());
        break;
    }

    inter->error(title, IInteractive::Text(body), {}, IInteractive::NoButton,
                 IInteractive::Options(IInteractive::Option::WithIcon));
}

RecentFile ProjectActionsController::makeRecentFile(INotationProjectPtr project) const
{
    RecentFile file;
    // A local file fills only the path; a cloud project also carries its cloud name, which the
    // recent list then shows instead of the file name.
    file.path = project->path();
    if (project->isCloudProject()) {
        file.displayName = project->cloudInfo().name;
    }
    return file;
}

Ret ProjectActionsController::doFinishOpenProject()
{
    if (const auto& extensions = extensionsProvider.get()) {
        // Extensions are told first, whether or not the score page is already showing.
        extensions->notifyExecPoint("onpost_project_opened");
    }

    const orva::Uri notationPage(std::string { kPacoNotationPageUri });
    const auto& inter = interactive.get();
    // If the score page is already open, update checks start at once; otherwise they wait for the
    // next page-opened notification. Only the value of isOpened is read, not its result code.
    if (inter && inter->isOpened(notationPage).val) {
        startUpdateChecksTimer();
    } else if (inter) {
        // The receivers hold no handle of the channel: it would keep itself alive.
        inter->opened().onReceive(this, [this](const orva::Uri&) {
            // Not from inside the notification: the channel is still delivering.
            ivra::async::Async::call(this, [this]() {
                // Disconnecting first makes the subscription one-shot: only the first page opened
                // after this starts the timer.
                if (const auto& i = interactive.get()) {
                    i->opened().disconnect(this);
                }
                startUpdateChecksTimer();
            });
        });
    }

    // Shows the score page if it is not yet open; the result is always Ok.
    return openPageIfNeed(notationPage);
}

Ret ProjectActionsController::openPageIfNeed(const orva::Uri& pageUri)
{
    const auto& inter = interactive.get();
    if (inter && !inter->isOpened(pageUri).val) {
        inter->open(orva::UriQuery(pageUri));
    }
    return Ret(Ret::Ok);
}

// ---- Closing

bool ProjectActionsController::closeOpenedProject(bool goToHome)
{
    // A close is refused while another close, a save or a cloud upload runs. The Defer clears the
    // close flag on every return below.
    if (m_closeInProgress || m_saveInProgress || m_cloudUploadInProgress) {
        return false;
    }
    m_closeInProgress = true;
    orva::Defer clearClose([this]() { m_closeInProgress = false; });

    const INotationProjectPtr project = currentNotationProject();
    if (!project) {
        // With no current project there is nothing to close, and the result counts as success.
        return true;
    }

    const auto& playback = playbackController.get();
    // Playback stops before any question so the score no longer plays while the user answers.
    if (playback && playback->isPlaying()) {
        playback->stop();
    }

    // Unsaved changes: Cancel stops the close, Save stops it when saving fails, and Don't Save
    // goes on and drops the changes. The empty path makes saveProject run a normal save, which may
    // ask for a location.
    if (project->needSave().val) {
        const int answer = askAboutSavingScore(project);
        if (answer == IInteractive::Cancel) {
            return false;
        }
        if (answer == IInteractive::Save && !saveProject(io::path_t())) {
            return false;
        }
    }

    if (const auto& inter = interactive.get()) {
        // Open dialogs close before the project is released, so none stays on a score that is
        // gone.
        inter->closeAllDialogsSync();
    }

    if (const auto& context = globalContext.get()) {
        context->setCurrentProject(nullptr);
    }

    if (goToHome) {
        // The home page opens only when asked; its result is not used.
        openPageIfNeed(orva::Uri(std::string { kPacoHomePageUri }));
    }
    return true;
}

int ProjectActionsController::askAboutSavingScore(INotationProjectPtr project)
{
    const auto& inter = interactive.get();
    if (!inter) {
        // Without an interactive service the answer is Cancel, so a close stops rather than losing
        // changes.
        return IInteractive::Cancel;
    }

    const std::string title = orva::qtrc("project", "Do you want to save changes to the score “%1” before closing?")
                              .arg(project->displayName()).toStdString();
    const std::string body = orva::trc("project", "Your changes will be lost if you don’t save them.");
    // Save is the default; the raw button code goes back to closeOpenedProject.
    const IInteractive::Result result = inter->warningSync(
        title, IInteractive::Text(body),
        { inter->buttonData(IInteractive::DontSave), inter->buttonData(IInteractive::Cancel),
          inter->buttonData(IInteractive::Save) },
        IInteractive::Save, IInteractive::Options(IInteractive::Option::WithIcon));
    return result.button;
}
