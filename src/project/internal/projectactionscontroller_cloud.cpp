// The cloud roads of the project actions: opening scores of the score-sharing service,
// saving and publishing to it, and sharing audio.

#include "projectactionscontroller.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrlQuery>

#include "global/cloud/clouderrors.h"
#include "global/defer.h"
#include "global/log.h"
#include "global/translation.h"

#include "notation/imasternotation.h"

using namespace tes::project;
using orva::IInteractive;
using orva::Ret;
using orva::RetVal;
using orva::Val;
namespace io = orva::io;

namespace {
// The only host openTessivaUrl handles; an app URL with any other host is refused with an error
// code.
const char* const kPaccOpenScoreHost = "open-score";
// Address of the upload progress dialog; showUploadProgressDialog and closeUploadProgressDialog
// check it with isOpened before opening or closing, so repeated calls never stack or miss it.
const char* const kPaccUploadProgressUri = "tessiva://project/upload/progress";
const char* const kPaccUploadSuccessUri = "tessiva://project/upload/success";
const char* const kPaccAudioGenerationUri = "tessiva://project/audiogenerationsettings";
const char* const kPaccAlsoShareUri = "tessiva://project/alsosharesonvara";

// Button code of the "View online" button in the first-save message; the onResolve handler
// compares the pressed button against it.
constexpr int kPaccViewOnlineButton = 26;
// Sign-in answer value meaning the user chose to save locally instead of to the cloud.
constexpr int kPaccSignInSaveLocally = 2;
// Visibility value treated as public: public scores always get audio generated and need a
// confirmation before being overwritten.
constexpr int kPaccVisibilityPublic = 0;

// Codes of the cloud error dialog's next steps.
constexpr int kPaccNextSaveAs = 1235;
constexpr int kPaccNextPublishAsNew = 1236;
constexpr int kPaccNextReplace = 1237;

// A decimal number greater than 0 that fits an int, the whole text and nothing else; 0
// otherwise.
int paccPositiveId(const QString& text)
{
    // An empty text gives 0, as does any text that is not all digits.
    if (text.isEmpty()) {
        return 0;
    }
    // Only ASCII digits pass, so a sign or any other character, as in "+5" or "12a", gives 0
    // before toInt is reached.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return 0;
        }
    }
    bool ok = false;
    // A value beyond int range, e.g. "9999999999", makes toInt fail, so the result is 0; "0" and
    // "000" pass the digit check but still give 0.
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The score id at the end of a score's address on the service; 0 when there is none.
int paccScoreIdFromUrl(const QUrl& url)
{
    // Query and fragment are dropped first, so ".../scores/123?x=1#y" ends in "123" and gives 123;
    // a trailing slash leaves an empty last section, which gives 0.
    const QString text = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    return paccPositiveId(text.section('/', -1));
}

// Returns a default-constructed Val when the key is absent, so the map is never changed by a
// lookup.
Val paccMapValue(const orva::ValMap& map, const char* key)
{
    auto it = map.find(key);
    return it != map.end() ? it->second : Val();
}

// Sign-in prompt shared by both paths that open a score from the service.
std::string paccSignInPrompt()
{
    return orva::trc("project/save", "Log in or create a free account on Partora to open this score.");
}
}

// ---- Opening cloud scores

Ret ProjectActionsController::openTessivaUrl(const QUrl& url)
{
    // Only the open-score host is routed; every other host ends with an error code and nothing is
    // opened.
    if (url.host() == QLatin1String(kPaccOpenScoreHost)) {
        return openScoreFromPartora(url);
    }
    return Ret(3009);
}

Ret ProjectActionsController::openScoreFromPartora(const QUrl& url)
{
    // Refuses reentry while an open or a download runs; the Defer clears m_openInProgress on every
    // return, while m_downloadInProgress belongs to downloadAndOpenCloudProject and can outlive
    // this call.
    if (m_openInProgress || m_downloadInProgress) {
        return Ret(Ret::InternalError);
    }
    m_openInProgress = true;
    orva::Defer clearOpen([this]() { m_openInProgress = false; });

    // The last path segment must be a plain positive number, e.g. ".../open-score/42" gives 42;
    // anything else ends the open before any network call.
    const int scoreId = paccPositiveId(url.fileName());
    if (scoreId == 0) {
        return Ret(3010);
    }

    const auto& partora = partoraService.get();
    if (!partora) {
        return orva::cloud::make_ret(orva::cloud::Err::NetworkError);
    }
    const orva::cloud::IAuthorizationServicePtr auth = partora->authorization();
    // Sign-in comes before fetching score info; a declined or failed sign-in is returned unchanged
    // and shows no error here.
    const RetVal<Val> signIn = auth->requireAuthorization(false, QString::fromStdString(paccSignInPrompt()));
    if (!signIn.ret.success()) {
        return signIn.ret;
    }

    const RetVal<orva::cloud::ScoreInfo> info = partora->fetchScoreInfo(scoreId);
    if (!info.ret.success()) {
        LOGE() << "Error while downloading score info: " << info.ret.text();
        if (const auto& scenario = openSaveProjectScenario.get()) {
            scenario->showCloudOpenError(info.ret);
        }
        return info.ret;
    }

    // Ownership compares the score's owner id, written as decimal text, with the signed-in
    // account's id; only owners look for a local copy by score id.
    const bool isOwner = QString::number(info.val.ownerId) == auth->currentAccount().id;
    const auto& windows = multiwindowsProvider.get();
    if (isOwner) {
        const auto& config = configuration.get();
        const io::path_t localPath = config ? config->cloudProjectPath(scoreId) : io::path_t();
        // An owner's score already open in this window only finishes the open; if another window
        // has it, that window is brought forward instead.
        if (!localPath.empty() && isProjectOpened(localPath)) {
            return doFinishOpenProject();
        }
        if (windows && !localPath.empty() && windows->isProjectOpenedElsewhere(localPath)) {
            windows->activateWindowWithProject(localPath);
            return Ret(Ret::Ok);
        }
    }

    const QUrlQuery query(url);
    // With a project already open here, the score opens in a new window through its URL, with the
    // fetched title passed on as a display-name override.
    if (currentNotationProject()) {
        // The secret of a shared score never goes on another process's command line.
        QUrl forwarded = url;
        QUrlQuery forwardedQuery(query);
        forwardedQuery.removeAllQueryItems("secret");
        forwarded.setQuery(forwardedQuery);
        std::vector<std::string> args { forwarded.toString().toStdString() };
        if (!info.val.title.isEmpty()) {
            args.push_back("--score-display-name-override");
            args.push_back(info.val.title.toStdString());
        }
        if (windows) {
            windows->openNewWindow(args);
        }
        return Ret(Ret::Ok);
    }

    // With no project open, this window downloads; the "h" and "secret" query values pass through,
    // and are empty when absent.
    downloadAndOpenCloudProject(scoreId, query.queryItemValue("h"), query.queryItemValue("secret"), isOwner);
    return Ret(Ret::Ok);
}

Ret ProjectActionsController::openCloudProjectPath(const io::path_t& path, const QString& displayNameOverride)
{
    const auto& partora = partoraService.get();
    // When the service answers, the score is downloaded again by the id the configuration derives
    // from the path; an id of 0 makes downloadAndOpenCloudProject show an error instead.
    if (partora && partora->authorization()->checkServiceReachable().success()) {
        const auto& config = configuration.get();
        downloadAndOpenCloudProject(config ? config->cloudScoreIdFromPath(path) : 0, QString(), QString(), true);
        return Ret(Ret::Ok);
    }

    const auto& fs = fileSystem.get();
    // Offline, an existing local copy opens as it is; existence is checked through QFile when no
    // file system service is present.
    if (fs ? fs->exists(path).success() : QFile::exists(path.toQString())) {
        return doOpenCloudProjectOffline(path, displayNameOverride);
    }

    const Ret ret = orva::cloud::make_ret(orva::cloud::Err::NetworkError);
    if (const auto& scenario = openSaveProjectScenario.get()) {
        scenario->showCloudOpenError(ret);
    }
    return ret;
}

void ProjectActionsController::downloadAndOpenCloudProject(int scoreId, const QString& hash, const QString& secret,
                                                           bool isOwner)
{
    // Only one download at a time; a second call is dropped without a message.
    if (m_downloadInProgress) {
        return;
    }
    m_downloadInProgress = true;
    bool downloadStarted = false;
    // Every return before the download starts clears the flag here; once downloadStarted is true,
    // the finished handler clears it instead.
    orva::Defer clearDownload([this, &downloadStarted]() {
        if (!downloadStarted) {
            m_downloadInProgress = false;
        }
    });

    const auto& scenario = openSaveProjectScenario.get();
    const auto showError = [&scenario](const Ret& ret) {
        if (scenario) {
            scenario->showCloudOpenError(ret);
        }
    };

    if (scoreId == 0) {
        LOGE() << "invalid cloud score id";
        showError(Ret(3008));
        return;
    }

    const auto& partora = partoraService.get();
    const auto& config = configuration.get();
    if (!partora || !config) {
        showError(orva::cloud::make_ret(orva::cloud::Err::NetworkError));
        return;
    }
    // A declined sign-in ends the open without showing an error.
    if (!partora->authorization()->requireAuthorization(false, QString::fromStdString(paccSignInPrompt())).ret.success()) {
        return;
    }

    CloudProjectInfo info;
    const io::path_t localPath = config->cloudProjectPath(scoreId);

    // Only owners compare revisions: when the local file's stored revision equals the online one,
    // the local copy opens without downloading. Non-owners always download.
    if (isOwner) {
        const RetVal<orva::cloud::ScoreInfo> online = partora->fetchScoreInfo(scoreId);
        if (!online.ret.success()) {
            LOGE() << "Error while downloading score info: " << online.ret.text();
            showError(online.ret);
            return;
        }
        // info carries the online name, visibility, URL and revision into the opened project; for
        // non-owners it stays default, and doOpenCloudProject clears it anyway.
        info.name = online.val.title;
        info.visibility = online.val.visibility.toInt();
        info.sourceUrl = online.val.url;
        info.revisionId = int(online.val.revision);

        const auto& meta = tvxMetaReader.get();
        const RetVal<CloudProjectInfo> local = meta ? meta->readCloudProjectInfo(localPath)
                                               : RetVal<CloudProjectInfo>(Ret(Ret::UnknownError));
        if (local.ret.success() && local.val.revisionId == online.val.revision) {
            doOpenCloudProject(localPath, info, true);
            return;
        }
        if (!local.ret.success()) {
            LOGE() << "no readable local copy of the cloud score: " << local.ret.toString();
        }
    }

    // The download goes to a temporary file beside the local copy, which it replaces only
    // when complete: a failed download leaves the earlier copy as it was.
    if (const auto& fs = fileSystem.get()) {
        fs->makePath(io::dirpath(localPath));
    }
    auto file = std::make_shared<QSaveFile>(localPath.toQString());
    // If the file cannot be opened, e.g. because the folder is not writable, an error is shown and
    // the Defer clears the download flag.
    if (!file->open(QIODevice::WriteOnly)) {
        showError(Ret(3006));
        return;
    }

    // The download writes into the QSaveFile; the progress is kept in m_projectBeingDownloaded
    // along with the score id, so observers can tell which score is downloading.
    orva::Progress progress = partora->downloadScore(scoreId, file, hash, secret);
    m_projectBeingDownloaded.scoreId = scoreId;
    m_projectBeingDownloaded.progress = std::make_shared<orva::Progress>(progress);

    // The handler holds the QSaveFile through its shared pointer until the download ends, and
    // copies localPath, info and isOwner, because this function has returned by the time it runs.
    progress.finished().onReceive(this, [this, file, localPath, info, isOwner](const orva::ProgressResult& result) {
        // Download state is reset first, so every path below, failures included, leaves a new
        // download possible.
        m_projectBeingDownloaded = ProjectBeingDownloaded();
        m_projectBeingDownloadedChanged.notify();
        m_downloadInProgress = false;

        Ret ret = result.ret;
        // commit() moves the finished temporary file over the local copy; a transfer that
        // succeeded but could not be committed is reported like a write failure.
        if (ret.success() && !file->commit()) {
            LOGE() << "could not write the downloaded score: " << file->errorString();
            ret = Ret(3006);
        }
        if (!ret.success()) {
            // cancelWriting discards the partial temporary file, leaving any earlier local copy
            // untouched.
            file->cancelWriting();
            LOGE() << "the cloud score could not be downloaded: " << ret.toString();
            if (const auto& s = openSaveProjectScenario.get()) {
                s->showCloudOpenError(ret);
            }
            return;
        }
        doOpenCloudProject(localPath, info, isOwner);
    });

    // Observers are told of the download only after the finished handler is attached.
    m_projectBeingDownloadedChanged.notify();
    downloadStarted = true;
}

Ret ProjectActionsController::doOpenCloudProject(const io::path_t& path, const CloudProjectInfo& info, bool isOwner)
{
    // A load failure returns at once, leaving the current project as it was.
    const RetVal<INotationProjectPtr> rv = loadProject(path);
    if (!rv.ret.success()) {
        return rv.ret;
    }

    const INotationProjectPtr project = rv.val;
    if (isOwner) {
        project->setCloudInfo(info);
        const auto& autoSaver = projectAutoSaver.get();
        // Owner scores are added to recent files unless the path is the autosave of a newly
        // created project.
        if (!autoSaver || !autoSaver->isAutosaveOfNewlyCreatedProject(path)) {
            if (const auto& recent = recentFilesController.get()) {
                recent->prependRecentFile(makeRecentFile(project));
            }
        }
    } else {
        // Somebody else's score opens as a new score without a cloud identity.
        project->markAsNewlyCreated();
        // Any cloud info that loadProject read from the file is replaced by an empty one.
        project->setCloudInfo(CloudProjectInfo());
    }

    if (const auto& context = globalContext.get()) {
        context->setCurrentProject(project);
    }
    return doFinishOpenProject();
}

Ret ProjectActionsController::doOpenCloudProjectOffline(const io::path_t& path, const QString& displayNameOverride)
{
    // Unlike doOpenCloudProject, this keeps the project's stored cloud info, changes only its
    // name, and always adds the project to recent files.
    const RetVal<INotationProjectPtr> rv = loadProject(path);
    if (!rv.ret.success()) {
        return rv.ret;
    }

    const INotationProjectPtr project = rv.val;
    // An empty override keeps the name the project knows.
    if (!displayNameOverride.isEmpty()) {
        CloudProjectInfo info = project->cloudInfo();
        info.name = displayNameOverride;
        project->setCloudInfo(info);
    }

    if (const auto& recent = recentFilesController.get()) {
        recent->prependRecentFile(makeRecentFile(project));
    }
    if (const auto& context = globalContext.get()) {
        context->setCurrentProject(project);
    }
    return doFinishOpenProject();
}

// ---- Saving to the cloud

bool ProjectActionsController::saveProjectToCloud(const CloudProjectInfo& givenInfo, SaveMode saveMode)
{
    // A cloud save is already running: this one saved nothing.
    if (m_cloudUploadInProgress) {
        return false;
    }
    // The Defer clears the flag on every return; the upload handlers clear it as well when an
    // upload ends.
    m_cloudUploadInProgress = true;
    orva::Defer clearUpload([this]() { m_cloudUploadInProgress = false; });

    CloudProjectInfo info = givenInfo;
    const INotationProjectPtr project = currentNotationProject();
    const auto& partora = partoraService.get();
    const orva::cloud::IAuthorizationServicePtr auth = partora ? partora->authorization() : nullptr;

    // An unreachable service does not stop the save: the user is warned, and the project is still
    // saved locally below, with no upload.
    const bool available = auth && auth->checkServiceReachable().success();
    if (!available) {
        warnCloudIsNotAvailable();
    } else {
        // The answer value is checked next for the choice to save locally.
        const RetVal<Val> signIn = auth->requireAuthorization(
            true, orva::qtrc("project/save", "Log in to Partora to save this score to the cloud."));
        if (!signIn.ret.success()) {
            return false;
        }
        // Choosing to save locally asks for a path, saves there and makes local the default
        // location type; false is returned because nothing reached the cloud.
        if (signIn.val.toInt() == kPaccSignInSaveLocally && project) {
            const auto& scenario = openSaveProjectScenario.get();
            const RetVal<io::path_t> path = scenario ? scenario->askLocalPath(project, saveMode)
                                            : RetVal<io::path_t>(Ret(Ret::Cancel));
            if (path.ret.success()) {
                saveProjectLocally(path.val, saveMode, true);
                if (const auto& config = configuration.get()) {
                    config->setLastUsedSaveLocationType(SaveLocationType::Local);
                }
            } else {
                LOGE() << path.ret.toString();
            }
            return false;
        }
    }

    if (!project) {
        return false;
    }

    bool isPublic = info.visibility == kPaccVisibilityPublic;
    // Only a plain Save while online refreshes name and visibility from the service, so changes
    // made online are kept; a failed fetch keeps the last known values.
    if (saveMode == SaveMode::Save && available) {
        const RetVal<orva::cloud::ScoreInfo> online = partora->fetchScoreInfo(info.sourceUrl);
        if (online.ret.success()) {
            info.name = online.val.title;
            info.visibility = online.val.visibility.toInt();
            isPublic = info.visibility == kPaccVisibilityPublic;
        } else {
            LOGE() << "Failed to download up-to-date score info for " << info.sourceUrl.toString(QUrl::RemoveQuery).toStdString()
                   << "; falling back to last known name and visibility setting, namely " << info.name.toStdString()
                   << " and " << info.visibility;
        }

        // Overwriting a public score needs the user's confirmation; a missing scenario counts as
        // declining.
        if (isPublic) {
            const auto& scenario = openSaveProjectScenario.get();
            if (!scenario || !scenario->warnBeforeSavingToExistingPubliclyVisibleCloudProject()) {
                return false;
            }
        }
    }

    // Audio is decided only when online; if the settings dialog is cancelled, the save stops
    // before anything is written.
    bool generateAudio = false;
    if (available) {
        const RetVal<bool> need = needGenerateAudio(isPublic);
        if (!need.ret.success()) {
            return false;
        }
        generateAudio = need.val;
    }

    project->setCloudInfo(info);

    const auto& config = configuration.get();
    io::path_t savingPath;
    // An existing cloud project saves in place on Save and AutoSave; otherwise, or when it has no
    // path, the path comes from the score id in the source URL, which is 0 for a score not yet
    // uploaded.
    if (project->isCloudProject() && (saveMode == SaveMode::Save || saveMode == SaveMode::AutoSave)) {
        savingPath = project->path();
    }
    if (savingPath.empty() && config) {
        savingPath = config->cloudProjectSavingPath(paccScoreIdFromUrl(info.sourceUrl));
    }

    // The local save always comes first; offline or on failure, its result is the return value and
    // nothing is uploaded.
    const bool saved = saveProjectLocally(savingPath, saveMode, true);
    if (!available || !saved) {
        return saved;
    }

    AudioFile audio;
    if (generateAudio) {
        // A failed export ends the cloud save after the local save, so the file is written but not
        // uploaded.
        audio = exportMp3(project->masterNotation() ? project->masterNotation()->notation() : nullptr);
        if (!audio.isValid()) {
            return false;
        }
    }

    // uploadProject blocks in a local event loop until the upload ends. The counter grows after
    // every attempted upload, whatever its result, and drives the every-N-saves audio rule.
    const Ret ret = uploadProject(info, audio, isPublic, false);
    ++m_cloudSaveCount;
    return ret.success();
}

RetVal<bool> ProjectActionsController::needGenerateAudio(bool isPublic)
{
    // Public scores always get audio, with no question asked.
    if (isPublic) {
        return RetVal<bool>::make_ok(true);
    }
    const auto& config = configuration.get();
    if (!config) {
        return RetVal<bool>::make_ok(false);
    }
    // The settings dialog is shown until it succeeds once; cancelling it cancels the save, and the
    // asked flag is set only on success.
    if (!config->hasAskedAudioGenerationSettings()) {
        const Ret ret = askAudioGenerationSettings();
        if (!ret.success()) {
            return ret;
        }
    }

    switch (config->generateAudioTimePeriodType()) {
    case GenerateAudioTimePeriodType::Always:
        return RetVal<bool>::make_ok(true);
    case GenerateAudioTimePeriodType::AfterCertainNumberOfSaves: {
        // A count of 0 or less means never, not a division by zero.
        const int every = config->numberOfSavesToGenerateAudio();
        // With every = 3, counts 0, 3 and 6 give audio and 1, 2, 4 and 5 do not; the count is read
        // before saveProjectToCloud increments it.
        return RetVal<bool>::make_ok(every > 0 && m_cloudSaveCount % every == 0);
    }
    default:
        break;
    }
    return RetVal<bool>::make_ok(false);
}

Ret ProjectActionsController::askAudioGenerationSettings()
{
    const auto& inter = interactive.get();
    if (!inter) {
        return Ret(Ret::Cancel);
    }
    // openSync blocks until the dialog closes; the chosen settings are then read from the
    // configuration by needGenerateAudio.
    const RetVal<Val> answer = inter->openSync(orva::UriQuery(std::string(kPaccAudioGenerationUri)));
    if (!answer.ret.success()) {
        return answer.ret;
    }
    if (const auto& config = configuration.get()) {
        config->setHasAskedAudioGenerationSettings(true);
    }
    return Ret(Ret::Ok);
}

void ProjectActionsController::publish()
{
    // Reentry guard, cleared by the Defer on every return.
    if (m_publishInProgress) {
        return;
    }
    m_publishInProgress = true;
    orva::Defer clearPublish([this]() { m_publishInProgress = false; });

    const Ret canSave = canSaveProject();
    // A project that fails validation goes to the save-with-errors prompt with a cloud location
    // and an empty path; the publish stops here in either case.
    if (!canSave.success()) {
        SaveLocation location;
        location.type = SaveLocationType::Cloud;
        location.data = io::path_t();
        askIfUserAgreesToSaveProjectWithErrors(canSave, location);
        return;
    }

    const INotationProjectPtr project = currentNotationProject();
    const auto& scenario = openSaveProjectScenario.get();
    if (!project || !scenario) {
        return;
    }
    // The user picks the name and visibility; cancelling ends the publish.
    const RetVal<CloudProjectInfo> info = scenario->askPublishLocation(project);
    if (!info.ret.success()) {
        return;
    }

    // Publishing always exports audio, unlike cloud saves, which decide through needGenerateAudio.
    const AudioFile audio = exportMp3(project->masterNotation() ? project->masterNotation()->notation() : nullptr);
    if (!audio.isValid()) {
        return;
    }
    // openEditUrl is true, so the service's edit page opens afterwards; isPublishing enables the
    // offer to also share the audio.
    uploadProject(info.val, audio, true, true);
}

Ret ProjectActionsController::uploadProject(const CloudProjectInfo& info, const AudioFile& audio, bool openEditUrl,
                                            bool isPublishing)
{
    const INotationProjectPtr project = currentNotationProject();
    const auto& partora = partoraService.get();
    if (!project || !partora) {
        return Ret(false);
    }

    // The project is written into memory, then the buffer is reopened for reading from the start;
    // the shared pointer keeps it alive for the asynchronous upload.
    auto buffer = std::make_shared<QBuffer>();
    buffer->open(QIODevice::WriteOnly);
    const Ret written = project->writeToDevice(buffer.get());
    if (!written.success()) {
        LOGE() << written.toString();
        return written;
    }
    buffer->close();
    buffer->open(QIODevice::ReadOnly);

    // No source URL means the score has never been uploaded; this later selects the first-save
    // message.
    const bool isFirstSave = info.sourceUrl.isEmpty();
    orva::Progress progress = partora->uploadScore(buffer, info.name, info.visibility, info.sourceUrl, info.revisionId);
    // Stored so the finished handler can disconnect both signals afterwards.
    m_projectUploadProgress = std::make_shared<orva::Progress>(progress);

    showUploadProgressDialog();
    LOGD() << "Uploading project started";

    progress.progressChanged().onReceive(this, [](int64_t current, int64_t total, const std::string&) {
        if (total > 0) {
            LOGD() << "Uploading project progress: " << current << " / " << total << " bytes";
        }
    });

    // The function waits here: the finished handler sets answer and quits the loop. finished
    // covers a handler that ran before exec, which would otherwise wait forever.
    Ret answer;
    bool finished = false;
    QEventLoop loop;
    // answer, finished and loop are captured by reference, which holds because this frame stays
    // alive in loop.exec until the handler runs.
    progress.finished().onReceive(this, [&, project, info, audio, openEditUrl, isPublishing, isFirstSave](
                                      const orva::ProgressResult& result) {
        answer = result.ret;
        if (result.ret.success()) {
            const orva::ValMap map = result.val.toMap();
            const QUrl sourceUrl(paccMapValue(map, "sourceUrl").toQString());
            const QUrl editUrl = openEditUrl ? QUrl(paccMapValue(map, "editUrl").toQString()) : QUrl();
            const int revisionId = paccMapValue(map, "revisionId").toInt();
            LOGD() << "Source url received: " << sourceUrl.toString(QUrl::RemoveQuery).toStdString();

            CloudProjectInfo stored = project->cloudInfo();
            // Only a changed URL or revision updates the stored info; a project that already has a
            // file is saved again so its file carries the new values.
            if (stored.revisionId != revisionId || stored.sourceUrl != sourceUrl) {
                stored.sourceUrl = sourceUrl;
                stored.revisionId = revisionId;
                project->setCloudInfo(stored);
                if (!project->isNewlyCreated()) {
                    project->save(io::path_t(), SaveMode::Save, true);
                }
                // A cloud project's local file is moved to the path for the returned score id, the
                // same path downloads use.
                if (project->isCloudProject()) {
                    // The id names the file that is overwritten: only a plain positive number.
                    const int scoreId = paccScoreIdFromUrl(sourceUrl);
                    const auto& config = configuration.get();
                    if (scoreId > 0 && config) {
                        moveProject(project, config->cloudProjectPath(scoreId), true);
                    } else {
                        LOGE() << "the received address names no score id: the local copy stays where it is";
                    }
                }
            }

            // With audio, success handling waits for the audio upload, whose handler calls
            // onProjectSuccessfullyUploaded.
            if (audio.isValid()) {
                uploadAudioToPartora(audio, sourceUrl, editUrl, isFirstSave, isPublishing);
            } else {
                onProjectSuccessfullyUploaded(editUrl, isFirstSave);
                const auto& config = configuration.get();
                // The audio passed here is invalid, so shareAudio will export its own audio if
                // sharing goes ahead.
                if (isPublishing && config && (config->alsoShareSonvara() || config->showAlsoShareSonvaraDialog())) {
                    alsoShareSonvara(audio);
                }
            }
        } else {
            LOGE() << result.ret.toString();
            // On failure the user picks a next step; its result replaces answer, and that step may
            // run a nested upload.
            answer = onProjectUploadFailed(result.ret, info, audio, openEditUrl, isPublishing);
        }

        // Disconnects this object from the stored progress signals once the upload has ended.
        if (m_projectUploadProgress) {
            m_projectUploadProgress->progressChanged().disconnect(this);
            m_projectUploadProgress->finished().disconnect(this);
        }
        finished = true;
        loop.quit();
    });

    if (!finished) {
        loop.exec();
    }
    return answer;
}

void ProjectActionsController::onProjectSuccessfullyUploaded(const QUrl& editUrl, bool isFirstSave)
{
    // Every successful upload ends here: the upload flag is cleared and the progress dialog is
    // closed.
    m_cloudUploadInProgress = false;
    closeUploadProgressDialog();

    const auto& inter = interactive.get();
    if (!inter) {
        return;
    }
    // An edit URL, requested only when publishing, opens in the browser and no message follows.
    if (!editUrl.isEmpty()) {
        inter->openUrl(editUrl);
        return;
    }

    const QUrl managerUrl = scoreManagerUrl();
    const auto& config = configuration.get();
    // The detailed dialog appears once, because the setting is turned off right after the dialog
    // is opened.
    if (config && config->openDetailedProjectUploadedDialog()) {
        orva::UriQuery query { std::string(kPaccUploadSuccessUri) };
        query.addParam("scoreManagerUrl", Val(managerUrl.toString()));
        inter->open(query);
        config->setOpenDetailedProjectUploadedDialog(false);
        return;
    }

    // After that, only a first upload shows the short message; its View online button opens the
    // score manager.
    if (isFirstSave) {
        inter->info(orva::trc("global", "Success!"),
                    IInteractive::Text(orva::trc("project/save", "All saved changes will now update to the cloud. "
                                                                 "You can manage this file in the score manager on Partora.")),
                    { IInteractive::ButtonData(kPaccViewOnlineButton, orva::trc("project/save", "View online")),
                      inter->buttonData(IInteractive::Ok) },
                    IInteractive::Ok)
        .onResolve(this, [this, managerUrl](const IInteractive::Result& result) {
            if (result.button == kPaccViewOnlineButton) {
                if (const auto& i = interactive.get()) {
                    i->openUrl(managerUrl);
                }
            }
        });
    }
}

Ret ProjectActionsController::onProjectUploadFailed(const Ret& ret, const CloudProjectInfo& info, const AudioFile& audio,
                                                    bool openEditUrl, bool isPublishing)
{
    // The flag and the progress dialog are reset before asking the user what to do next.
    m_cloudUploadInProgress = false;
    closeUploadProgressDialog();

    const auto& scenario = openSaveProjectScenario.get();
    if (!scenario) {
        return ret;
    }
    // The returned code names the chosen next step; any other code returns the upload's error.
    const Ret next = scenario->showCloudSaveError(ret, info, isPublishing, true);
    switch (next.code()) {
    case kPaccNextSaveAs:
        // The save that led here is still running: its guard must not block this one.
        m_saveInProgress = false;
        return Ret(saveProject(SaveMode::SaveAs, SaveLocationType::Undefined, false));
    case kPaccNextPublishAsNew: {
        // Publishing as new clears the URL so the service creates a new score; this calls
        // uploadProject again, with its own blocking loop.
        CloudProjectInfo asNew = info;
        asNew.sourceUrl = QUrl();
        return uploadProject(asNew, audio, openEditUrl, isPublishing);
    }
    case kPaccNextReplace: {
        const auto& partora = partoraService.get();
        // Replacing fetches the current online revision and uploads with it; a failed fetch shows
        // that error and returns the upload's error.
        const RetVal<orva::cloud::ScoreInfo> online = partora ? partora->fetchScoreInfo(info.sourceUrl)
                                                      : RetVal<orva::cloud::ScoreInfo>(orva::cloud::make_ret(orva::cloud::Err::NetworkError));
        if (!online.ret.success()) {
            LOGE() << online.ret.toString();
            scenario->showCloudSaveError(online.ret, info, isPublishing, false);
            return ret;
        }
        CloudProjectInfo replacing = info;
        replacing.revisionId = int(online.val.revision);
        return uploadProject(replacing, audio, openEditUrl, isPublishing);
    }
    default:
        break;
    }
    return ret;
}

QUrl ProjectActionsController::scoreManagerUrl() const
{
    const auto& partora = partoraService.get();
    return partora ? partora->scoreManagerUrl() : QUrl();
}

void ProjectActionsController::warnCloudIsNotAvailable()
{
    // The progress dialog is closed even when no warning follows.
    closeUploadProgressDialog();

    const auto& config = configuration.get();
    const auto& inter = interactive.get();
    // No warning appears if the user turned it off; the don't-show-again answer becomes the new
    // setting.
    if (!config || !inter || !config->showCloudIsNotAvailableWarning()) {
        return;
    }
    inter->warning(orva::trc("project/save", "Unable to connect to the cloud"),
                   IInteractive::Text(orva::trc("project/save", "Your changes will be saved to a local file until the connection resumes.")),
                   { inter->buttonData(IInteractive::Ok) }, IInteractive::Ok,
                   IInteractive::Options(IInteractive::Option::WithIcon) | IInteractive::Option::WithDontShowAgainCheckBox)
    .onResolve(this, [this](const IInteractive::Result& result) {
        if (const auto& c = configuration.get()) {
            c->setShowCloudIsNotAvailableWarning(result.showAgain);
        }
    });
}

void ProjectActionsController::showUploadProgressDialog()
{
    const auto& inter = interactive.get();
    const orva::Uri uri { std::string(kPaccUploadProgressUri) };
    // Opening is skipped while the dialog is already open, so successive uploads share one dialog.
    if (inter && !inter->isOpened(uri).val) {
        inter->open(orva::UriQuery(uri));
    }
}

void ProjectActionsController::closeUploadProgressDialog()
{
    const auto& inter = interactive.get();
    const orva::Uri uri { std::string(kPaccUploadProgressUri) };
    // Closing is skipped when the dialog is not open.
    if (inter && inter->isOpened(uri).val) {
        inter->closeSync(orva::UriQuery(uri));
    }
}

// ---- Sharing audio

void ProjectActionsController::shareAudio()
{
    // An invalid AudioFile makes the overload export fresh audio after the location is chosen.
    shareAudio(AudioFile());
}

void ProjectActionsController::shareAudio(const AudioFile& givenAudio)
{
    if (m_audioShareInProgress) {
        return;
    }
    m_audioShareInProgress = true;
    // release becomes false once the upload starts, which leaves the flag to
    // onAudioSuccessfullyUploaded or onAudioUploadFailed; every earlier return clears it here.
    bool release = true;
    orva::Defer clearShare([this, &release]() {
        if (release) {
            m_audioShareInProgress = false;
        }
    });

    const INotationProjectPtr project = currentNotationProject();
    const auto& scenario = openSaveProjectScenario.get();
    if (!project || !scenario) {
        return;
    }
    const RetVal<CloudAudioInfo> info = scenario->askShareAudioLocation(project);
    if (!info.ret.success()) {
        return;
    }

    // Valid audio passed in, e.g. from a publish, is reused; otherwise audio is exported now.
    AudioFile audio = givenAudio;
    if (!audio.isValid()) {
        audio = exportMp3(project->masterNotation() ? project->masterNotation()->notation() : nullptr);
        if (!audio.isValid()) {
            return;
        }
    }

    uploadAudioToSonvara(audio, project, info.val);
    release = false;
}

ProjectActionsController::AudioFile ProjectActionsController::exportMp3(notation::INotationPtr notation) const
{
    const auto& config = configuration.get();
    const auto& exporter = exportProjectScenario.get();
    if (!config || !exporter || !notation) {
        return AudioFile();
    }

    // The temporary file lives as long as an AudioFile holds it; the exporter writes by path, and
    // the open handle is rewound afterwards to read the result.
    auto file = std::make_shared<QTemporaryFile>(config->temporaryMp3FilePathTemplate().toQString());
    if (!file->open()) {
        LOGE() << "Could not open a temp file";
        return AudioFile();
    }
    const QString path = QFileInfo(*file).absoluteFilePath();
    LOGD() << "mp3 path: " << path.toStdString();
    if (path.isEmpty()) {
        LOGE() << "mp3 path is empty";
        return AudioFile();
    }

    // The audio plays the repeats out; the user's setting comes back afterwards.
    const auto& notationConfig = notationConfiguration.get();
    // Without a notation configuration the setting counts as on, so nothing is changed or
    // restored.
    const bool repeatsWereOn = !notationConfig || notationConfig->isPlayRepeatsEnabled();
    if (!repeatsWereOn) {
        notationConfig->setIsPlayRepeatsEnabled(true);
    }
    // The Defer turns repeats back off on every return, including a failed export.
    orva::Defer restoreRepeats([&notationConfig, repeatsWereOn]() {
        if (!repeatsWereOn) {
            notationConfig->setIsPlayRepeatsEnabled(false);
        }
    });

    // A failed export returns an invalid AudioFile, which every caller treats as a reason to stop.
    if (!exporter->exportScores({ notation }, io::path_t(path), INotationWriter::UnitType::PER_PART, false)) {
        LOGE() << "Could not export an mp3";
        return AudioFile();
    }
    file->seek(0);
    return AudioFile { "mp3", file };
}

void ProjectActionsController::uploadAudioToSonvara(const AudioFile& audio, INotationProjectPtr project,
                                                    const CloudAudioInfo& info)
{
    // A missing service is reported like a network error, which also clears the share flag.
    const auto& sonvara = sonvaraService.get();
    if (!sonvara) {
        onAudioUploadFailed(orva::cloud::make_ret(orva::cloud::Err::NetworkError));
        return;
    }
    // The project's stored audio URL is passed along with replaceExisting.
    orva::Progress progress = sonvara->uploadAudio(audio.device, audio.format, info.name, project->cloudAudioInfo().url,
                                                   info.visibility, info.replaceExisting);
    m_audioUploadProgress = std::make_shared<orva::Progress>(progress);

    LOGD() << "Uploading audio started";
    showUploadProgressDialog();

    progress.progressChanged().onReceive(this, [](int64_t current, int64_t total, const std::string&) {
        if (total > 0) {
            LOGD() << "Uploading audio progress: " << current << " / " << total << " bytes";
        }
    });
    progress.finished().onReceive(this, [this, project, info](const orva::ProgressResult& result) {
        LOGD() << "Uploading audio finished";
        if (result.ret.success()) {
            const orva::ValMap map = result.val.toMap();
            onAudioSuccessfullyUploaded(QUrl(paccMapValue(map, "editUrl").toQString()));
            // Only a new upload stores its returned URL in the project; a replace keeps the URL it
            // already has.
            if (!info.replaceExisting) {
                CloudAudioInfo stored = project->cloudAudioInfo();
                stored.url = QUrl(paccMapValue(map, "url").toQString());
                project->setCloudAudioInfo(stored);
            }
        } else {
            LOGE() << result.ret.toString();
            onAudioUploadFailed(result.ret);
        }
        // Disconnects this object from the audio progress signals once the upload has ended.
        if (m_audioUploadProgress) {
            m_audioUploadProgress->progressChanged().disconnect(this);
            m_audioUploadProgress->finished().disconnect(this);
        }
    });
}

void ProjectActionsController::onAudioSuccessfullyUploaded(const QUrl& url)
{
    // Clears the share flag that shareAudio left set, then opens the returned edit page.
    m_audioShareInProgress = false;
    closeUploadProgressDialog();
    if (const auto& inter = interactive.get()) {
        inter->openUrl(url);
    }
}

void ProjectActionsController::onAudioUploadFailed(const Ret& ret)
{
    // Clears the share flag and the progress dialog before showing the error.
    m_audioShareInProgress = false;
    closeUploadProgressDialog();
    if (const auto& scenario = openSaveProjectScenario.get()) {
        scenario->showAudioCloudShareError(ret);
    }
}

void ProjectActionsController::uploadAudioToPartora(const AudioFile& audio, const QUrl& sourceUrl, const QUrl& editUrl,
                                                    bool isFirstSave, bool isPublishing)
{
    const auto& partora = partoraService.get();
    // Without the service, the score upload still counts as successful.
    if (!partora) {
        onProjectSuccessfullyUploaded(editUrl, isFirstSave);
        return;
    }
    // Attaches the audio to the score at sourceUrl.
    orva::Progress progress = partora->uploadAudio(audio.device, audio.format, sourceUrl);
    m_audioUploadProgress = std::make_shared<orva::Progress>(progress);

    progress.progressChanged().onReceive(this, [](int64_t current, int64_t total, const std::string&) {
        if (total > 0) {
            LOGD() << "Uploading audio progress: " << current << " / " << total << " bytes";
        }
    });
    progress.finished().onReceive(this, [this, audio, editUrl, isFirstSave, isPublishing](const orva::ProgressResult& result) {
        LOGD() << "Uploading audio finished";
        // An audio failure is only logged: the score upload succeeded, so the success path runs
        // either way.
        if (!result.ret.success()) {
            LOGE() << result.ret.toString();
        }
        onProjectSuccessfullyUploaded(editUrl, isFirstSave);
        if (m_audioUploadProgress) {
            m_audioUploadProgress->progressChanged().disconnect(this);
            m_audioUploadProgress->finished().disconnect(this);
        }
        const auto& config = configuration.get();
        // The offer is made when sharing is already turned on or the dialog is still wanted.
        if (isPublishing && config && (config->alsoShareSonvara() || config->showAlsoShareSonvaraDialog())) {
            alsoShareSonvara(audio);
        }
    });
}

void ProjectActionsController::alsoShareSonvara(const AudioFile& audio)
{
    const auto& config = configuration.get();
    const auto& inter = interactive.get();
    if (!config || !inter) {
        return;
    }
    // With the dialog turned off, reaching here means sharing was remembered as on, so the audio
    // is shared at once.
    if (!config->showAlsoShareSonvaraDialog()) {
        shareAudio(audio);
        return;
    }

    orva::UriQuery query { std::string(kPaccAlsoShareUri) };
    // The remember option is offered only until the user has been asked once.
    query.addParam("rememberChoice", Val(!config->hasAskedAlsoShareSonvara()));
    const RetVal<Val> answer = inter->openSync(query);
    if (answer.ret.success()) {
        const orva::ValMap map = answer.val.toMap();
        const bool share = paccMapValue(map, "share").toBool();
        const bool remember = paccMapValue(map, "remember").toBool();
        if (share) {
            shareAudio(audio);
        }
        // Remembering turns the dialog off and stores the share choice, so later publishes follow
        // it without asking.
        config->setShowAlsoShareSonvaraDialog(!remember);
        config->setAlsoShareSonvara(share);
    }
    // Marked as asked even when the dialog was cancelled.
    config->setHasAskedAlsoShareSonvara(true);
}
