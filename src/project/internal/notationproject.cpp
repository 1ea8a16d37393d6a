/*
 * Opens, tracks and describes one score project. A load first rebuilds the engraving project,
 * master notation and audio settings. The program's own formats then go through doLoad, which
 * reads the file, migrates and lays out the score and restores stored states; other formats go
 * through doImport and a registered reader. Afterwards, listenIfNeedSaveChanges ties undo-stack
 * changes, notation state changes and audio-setting changes to the need-save flag. The need-save
 * flag, the newly-created and imported flags, the path and the cloud information together decide
 * the display name and the save state. Meta information is read from and written to the master
 * score's meta tags.
 */
#include "notationproject.h"

#include <algorithm>
#include <vector>

#include <QUrl>

#include "global/defer.h"
#include "global/io/file.h"
#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/translation.h"

#include "context/iglobalcontext.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/editing/undo.h"
#include "engraving/engravingerrors.h"
#include "engraving/engravingproject.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/rw/compat/engravingcompat.h"
#include "engraving/rw/inoutdata.h"
#include "engraving/rw/tvxloader.h"
#include "notation/imasternotation.h"
#include "notation/inotationconfiguration.h"
#include "notation/internal/masternotation.h"
#include "project/iprojectconfiguration.h"
#include "project/iprojectmigrator.h"
#include "project/projecterrors.h"

#include "folderscorereplacer.h"
#include "projectaudiosettings.h"
#include "projectfileinfoprovider.h"

using namespace orva;
using namespace tes::project;
using namespace tes::engraving;

namespace {
// The code of a load that left no master score behind (no text of its own).
constexpr int kNotationprojectNoMasterScore = 2000;

// The stored view settings and solo/mute states of a notation; their results are not used.
void notationProjectReadNotationStates(const tes::notation::INotationPtr& notation, const TvxReader& reader,
                                       const io::path_t& prefix)
{
    // Either state object may be absent, and each one is read only when the notation provides it.
    if (auto viewState = notation->viewState()) {
        viewState->read(reader, prefix);
    }
    if (auto soloMuteState = notation->soloMuteState()) {
        soloMuteState->read(reader, prefix);
    }
}

// Only the view state is reset here. Solo/mute state is left as the notation has it.
void notationProjectMakeDefaultViewState(const tes::notation::INotationPtr& notation)
{
    if (auto viewState = notation->viewState()) {
        viewState->makeDefault();
    }
}

// Loads a style file into the score; a missing or unreadable file leaves the style as it was.
void notationProjectLoadStyle(Score* score, const io::path_t& stylePath)
{
    io::File styleFile(stylePath);
    score->loadStyle(styleFile, false, false);
}
}

NotationProject::NotationProject(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

NotationProject::~NotationProject()
{
    // The notations hold the score that the engraving project owns: drop them first.
    m_projectAudioSettings = nullptr;
    m_masterNotation = nullptr;
    m_engravingProject = nullptr;
}

// Used by displayName and markAsNewlyCreated when the score has no work title.
QString NotationProject::scoreDefaultTitle()
{
    return qtrc("project", "Untitled score");
}

// ---- Set-up and loading ----

void NotationProject::setupProject()
{
    // Called at the start of every load, so each load builds a fresh engraving project, master
    // notation and audio settings instead of reusing earlier ones.
    PROFILE_FUNCTION();

    m_engravingProject = EngravingProject::create(iocContext());
    m_engravingProject->setFileInfoProvider(std::make_shared<ProjectFileInfoProvider>(this));

    m_masterNotation = std::make_shared<notation::MasterNotation>(this, iocContext());
    m_projectAudioSettings = std::make_shared<ProjectAudioSettings>(iocContext());
}

Ret NotationProject::load(const io::path_t& path, const OpenParams& openParams, const std::string& format_)
{
    PROFILE_FUNCTION();

    // The format is the explicit one if given, else the path suffix, lowercased. For example,
    // "Song.TVXZ" with an empty format becomes "tvxz". The cast to unsigned char keeps
    // std::tolower defined for bytes above 127.
    std::string format = format_.empty() ? io::suffix(path) : format_;
    std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return char(std::tolower(c)); });

    LOGD() << "try load: " << path << ", format: " << format;

    setupProject();
    setPath(path);

    // Import failures return without attaching the change listeners. On success the imported
    // project is already marked as not needing a save by doImport.
    if (!isTessivaFile(format)) {
        Ret ret = doImport(path, openParams);
        if (ret.success()) {
            listenIfNeedSaveChanges();
        }
        return ret;
    }

    Ret ret = doLoad(path, openParams, format);
    // A failed load attaches no listeners and leaves the flags as they were.
    if (!ret.success()) {
        LOGE() << "failed load, err: " << ret.toString();
        return ret;
    }

    // An old local score or a backup file opens as a new, unsaved copy.
    bool treatAsImported = m_masterNotation->tvxVersion() <= 399 && !isCloudProject();
    // Example: a local file of version 399 is imported, and so is a version 420 file with the
    // backup suffix. A version 400 local file with the main suffix is not.
    if (!treatAsImported) {
        treatAsImported = format == kTessivaBackupFileSuffix;
    }

    listenIfNeedSaveChanges();
    if (m_masterNotation->masterScore()) {
        // True here makes the freshly opened copy count as unsaved straight away.
        setNeedSave(treatAsImported);
    }
    m_isNewlyCreated = treatAsImported;
    m_isImported = treatAsImported;

    return ret;
}

// Returns true only when the repeat list has more than one entry and unrolling produced a score.
// On true the old score is deleted, so callers must fetch the master score from the engraving
// project again.
bool NotationProject::unrollRepeatsIfNeed()
{
    MasterScore* score = m_engravingProject->masterScore();
    const RepeatList* repeats = score->repeatList();
    // A list of zero or one entries has nothing to unroll, and the loaded score stays in place.
    if (!repeats || repeats->size() <= 1) {
        return false;
    }

    // The copy is laid out already; it takes the place of the loaded score.
    MasterScore* unrolled = score->unrollRepeats();
    ON_ASSERT_FAILED(unrolled) {
        return false;
    }
    // The unrolled copy keeps the file information of the loaded score.
    unrolled->setFileInfoProvider(score->fileInfo());
    m_engravingProject->setMasterScore(unrolled);
    // Deleted only after the project points at the copy, so the project never holds the freed
    // score.
    delete score;
    return true;
}

// The order matters: read, set up, migrate, apply style, pre-layout compat, layout or unroll,
// post-layout compat, audio settings, cloud tags, then notation states. Compat steps bracket the
// layout, and notation states are read only after the master notation has the final score.
Ret NotationProject::doLoad(const io::path_t& path, const OpenParams& openParams, const std::string& format)
{
    PROFILE_FUNCTION();

    TvxReader::Params params;
    params.filePath = path;
    params.mainFileName = String();
    params.mode = tvxIoModeBySuffix(format);

    // A suffix with no known storage mode is treated as an internal error, not as a user error.
    ON_ASSERT_FAILED(params.mode != TvxIoMode::Unknown) {
        return Ret(Ret::Code::InternalError);
    }

    // A folder score that a stopped save left aside is put back before it is read.
    if (params.mode == TvxIoMode::Dir) {
        // A path with the folder suffix names a file inside the folder, so its containing folder
        // is used. Any other path is taken as the folder itself.
        const io::path_t folder = io::suffix(path) == kTessivaDirSuffix ? io::absoluteDirpath(path) : path;
        FolderScoreReplacer::recover(folder, mainFileName(path));
    }

    TvxReader reader(params);
    Ret ret = reader.open();
    if (!ret.success()) {
        return ret;
    }

    m_engravingProject->setFileInfoProvider(std::make_shared<ProjectFileInfoProvider>(this));

    rw::ReadInOutData readData;
    // When set, the layout mode stored in the file is not applied.
    readData.ignoreFileLayoutMode = openParams.ignoreStoredLayoutMode;

    ret = m_engravingProject->loadTvxz(reader, &readData, openParams.forceLoad);
    if (!ret.success()) {
        return ret;
    }

    MasterScore* masterScore = m_engravingProject->masterScore();
    ON_ASSERT_FAILED(masterScore) {
        return Ret(kNotationprojectNoMasterScore);
    }

    // Updates stay locked through set-up and migration, so the score is not laid out
    // half-prepared.
    masterScore->lockUpdates(true);
    // Whatever way this function is left, the score of the project (which unrolling may
    // have replaced) gets its updates back.
    Defer unlockUpdates([this]() {
        if (m_engravingProject && m_engravingProject->masterScore()) {
            m_engravingProject->masterScore()->lockUpdates(false);
        }
    });

    // Early returns from here on rely on the deferred unlock.
    ret = m_engravingProject->setupMasterScore(openParams.forceLoad);
    if (!ret.success()) {
        return ret;
    }

    if (auto migrator = projectMigrator.get()) {
        // The migrator runs with updates unlocked. If it fails, the early return still unlocks
        // through the deferred call. If it succeeds, the lock is put back for the steps that
        // follow.
        masterScore->lockUpdates(false);
        ret = migrator->migrateEngravingProjectIfNeed(m_engravingProject);
        if (!ret.success()) {
            return ret;
        }
        masterScore->lockUpdates(true);
    }

    // A style given in the open parameters is loaded over the style read from the file.
    if (!openParams.stylePath.empty()) {
        notationProjectLoadStyle(masterScore, openParams.stylePath);
    }

    compat::EngravingCompat::doPreLayoutCompatIfNeeded(masterScore);
    masterScore->updateCapo(true);

    // After a successful unroll the local pointer is stale and is refreshed. The copy needs no
    // layout here, and its unlock comes from the deferred call.
    if (openParams.unrollRepeats && unrollRepeatsIfNeed()) {
        masterScore = m_engravingProject->masterScore();
    } else {
        masterScore->lockUpdates(false);
        // On this branch the score is unlocked before the full layout, so the update can run.
        masterScore->setLayoutAll();
        masterScore->update(true, false);
    }

    compat::EngravingCompat::doPostLayoutCompatIfNeeded(masterScore);

    // Stays true when audio settings are skipped, so the per-part fallback further down does not
    // run in that case.
    bool audioSettingsLoaded = true;
    if (!openParams.skipAudioSettings) {
        Ret audioRet = m_projectAudioSettings->read(reader);
        if (!audioRet.success()) {
            // An unreadable audio-settings entry falls back to defaults, and the per-part
            // mute/solo data of the file is used instead.
            m_projectAudioSettings->makeDefault();
            audioSettingsLoaded = false;
        }
    }

    // Cloud information; a missing tag is added empty.
    std::map<String, String> tags = masterScore->metaTags();
    const String source = tags[String::fromQString(SOURCE_TAG)];
    const String revisionId = tags[String::fromQString(SOURCE_REVISION_ID_TAG)];
    const String sonvaraUrl = tags[String::fromQString(SONVARA_URL_TAG)];
    // Writing the map back stores the tags that operator[] added.
    masterScore->setMetaTags(tags);

    m_cloudInfo.sourceUrl = QUrl(source.toQString());
    m_cloudInfo.revisionId = revisionId.toInt();
    m_cloudAudioInfo.url = QUrl(sonvaraUrl.toQString());

    if (auto configuration = projectConfiguration.get()) {
        // Legacy cloud projects take their cloud name from the file name, read without its suffix.
        if (configuration->isLegacyCloudProject(path)) {
            m_cloudInfo.name = io::filename(path, false).toQString();
        }
    }

    // The notation gets the final score here, which may be the unrolled copy, and only then are
    // its states read.
    m_masterNotation->setMasterScore(masterScore);

    notation::INotationPtr mainNotation = m_masterNotation->notation();
    notationProjectReadNotationStates(mainNotation, reader, io::path_t());

    const int version = m_masterNotation->tvxVersion();
    for (const notation::IExcerptNotationPtr& excerpt : m_masterNotation->excerpts()) {
        notation::INotationPtr excerptNotation = excerpt->notation();
        // Only files newer than version 439 store per-excerpt states, under a prefix built from
        // the excerpt's file name. For example, an excerpt named "Flute" is read from
        // "Excerpts/Flute/". Other excerpts get a freshly initialised solo/mute state and keep
        // their current view state.
        if (version > 439 && excerpt->hasFileName()) {
            const io::path_t prefix = io::path_t(String(u"Excerpts/") + excerpt->fileName() + String(u"/"));
            notationProjectReadNotationStates(excerptNotation, reader, prefix);
        } else {
            m_masterNotation->initNotationSoloMuteState(excerptNotation);
        }
    }

    if (!audioSettingsLoaded && !readData.partAudioSettings.empty()) {
        // Older scores kept mute and solo per part: apply them in part id order.
        std::vector<const PartAudioSettingsCompat*> partSettings;
        partSettings.reserve(readData.partAudioSettings.size());
        for (const auto& pair : readData.partAudioSettings) {
            partSettings.push_back(&pair.second);
        }
        // Sorting by the numeric part id makes the order of application independent of the map's
        // own order.
        std::sort(partSettings.begin(), partSettings.end(), [](const auto* a, const auto* b) {
            return a->instrumentId.partId.toUint64() < b->instrumentId.partId.toUint64();
        });

        auto soloMuteState = mainNotation->soloMuteState();
        // Without a solo/mute state the loop runs over an empty vector, so nothing is applied.
        for (const PartAudioSettingsCompat* settings : soloMuteState ? partSettings : decltype(partSettings)()) {
            notation::INotationSoloMuteState::SoloMuteState state;
            state.mute = settings->mute;
            state.solo = settings->solo;
            soloMuteState->setTrackSoloMuteState(settings->instrumentId, state);
        }
    }

    return Ret(Ret::Code::Ok);
}

// Runs on the empty master score created by setupProject. The style is applied before the reader
// fills the score, and the project is then treated as a new, unsaved copy.
Ret NotationProject::doImport(const io::path_t& path, const OpenParams& openParams)
{
    PROFILE_FUNCTION();

    const std::string suffix = io::suffix(path);
    // A missing reader register and a suffix with no reader both give the unknown-type error.
    INotationReaderPtr scoreReader = notationReadersRegister.get() ? notationReadersRegister.get()->reader(suffix)
                                     : nullptr;
    if (!scoreReader) {
        return tes::engraving::make_ret(tes::engraving::Err::ErrUnknownType, path);
    }

    INotationReader::Options options;
    if (openParams.forceLoad) {
        options[INotationReader::OptionKey::ForceLoad] = Val(true);
    }

    ScoreLoad sl;

    m_engravingProject->setFileInfoProvider(std::make_shared<ProjectFileInfoProvider>(this));
    MasterScore* masterScore = m_engravingProject->masterScore();

    io::path_t stylePath = openParams.stylePath;
    // With no style in the open parameters, the configured import style is used, if any.
    if (stylePath.empty() && notationConfiguration.get()) {
        stylePath = notationConfiguration.get()->styleFileImportPath();
    }
    if (!stylePath.empty()) {
        notationProjectLoadStyle(masterScore, stylePath);
    }

    // Chord-list set-up happens before the reader fills the score.
    masterScore->checkChordList();

    Ret ret = scoreReader->read(masterScore, path, options);
    if (!ret.success()) {
        return ret;
    }

    ret = m_engravingProject->setupMasterScore(openParams.forceLoad);
    if (!ret.success()) {
        return ret;
    }

    // As in doLoad, a successful unroll replaces and deletes the score, so the pointer is fetched
    // again.
    if (openParams.unrollRepeats && unrollRepeatsIfNeed()) {
        masterScore = m_engravingProject->masterScore();
    }

    // The profile for new projects, set without a change notification.
    m_projectAudioSettings->makeDefault();

    notationProjectMakeDefaultViewState(m_masterNotation->notation());
    for (const notation::IExcerptNotationPtr& excerpt : m_masterNotation->excerpts()) {
        notationProjectMakeDefaultViewState(excerpt->notation());
    }

    m_masterNotation->setMasterScore(masterScore);
    // load already set this path, and setPath does nothing for an equal path, so no notification
    // is sent twice.
    setPath(path);

    if (m_masterNotation->masterScore()) {
        // The import starts out not needing a save, yet it is still newly created and imported, so
        // saving asks for a new location.
        setNeedSave(false);
    }

    // Records the import suffix as given in the path; for example "xml" for a file ending in .xml.
    masterScore->setMetaTag(u"originalFormat", String::fromStdString(suffix));

    m_isNewlyCreated = true;
    m_isImported = true;

    return Ret(Ret::Code::Ok);
}

// Covers changes that do not go through the undo stack. The flag they set keeps a clean undo stack
// from clearing the need-save state.
void NotationProject::listenNotationsChanges()
{
    auto markChanged = [this]() {
        markAsUnsaved();
        m_hasNonUndoStackChanges = true;
    };

    // The main notation and every current excerpt notation are all subscribed the same way.
    std::vector<notation::INotationPtr> notations { m_masterNotation->notation() };
    for (const notation::IExcerptNotationPtr& excerpt : m_masterNotation->excerpts()) {
        notations.push_back(excerpt->notation());
    }

    // Subscribing again replaces the earlier subscription of the same channel.
    for (const notation::INotationPtr& notation : notations) {
        notation->openChanged().onNotify(this, markChanged, Asyncable::Mode::Replace);
        if (auto viewState = notation->viewState()) {
            viewState->stateChanged().onNotify(this, markChanged, Asyncable::Mode::Replace);
        }
        if (auto soloMuteState = notation->soloMuteState()) {
            // Any solo/mute change of any track marks the project, whatever the track or the new
            // state.
            soloMuteState->trackSoloMuteStateChanged().onReceive(
                this, [markChanged](const InstrumentTrackId&, const notation::INotationSoloMuteState::SoloMuteState&) {
                markChanged();
            }, Asyncable::Mode::Replace);
        }
    }
}

// Must run after the master notation has its score, because the undo stack and the excerpts come
// from it.
void NotationProject::listenIfNeedSaveChanges()
{
    if (auto undoStack = m_masterNotation->notation()->undoStack()) {
        undoStack->changesChannel().onReceive(this, [this](const ScoreChanges&) {
            auto stack = m_masterNotation->notation()->undoStack();
            // Example: edit, then undo back to the clean state, and the project no longer needs
            // saving. If a view or audio change happened in between, it stays unsaved.
            if (stack && stack->isStackClean() && !m_hasNonUndoStackChanges) {
                setNeedSave(false);
            } else {
                markAsUnsaved();
            }
        });
    }

    listenNotationsChanges();

    // New or removed excerpts are subscribed again, so their notations are tracked as well.
    m_masterNotation->excerptsChanged().onNotify(this, [this]() {
        listenNotationsChanges();
    });

    m_projectAudioSettings->settingsChanged().onNotify(this, [this]() {
        markAsUnsaved();
        m_hasNonUndoStackChanges = true;
    });
}

// ---- Save state ----

bool NotationProject::isNewlyCreated() const
{
    return m_isNewlyCreated;
}

// The path becomes the score's work title, or the default title when the work title is empty. For
// example, a title of "Sonata" gives the path "Sonata".
void NotationProject::markAsNewlyCreated()
{
    m_isNewlyCreated = true;

    QString title;
    if (MasterScore* score = m_masterNotation ? m_masterNotation->masterScore() : nullptr) {
        title = score->metaTag(String::fromQString(WORK_TITLE_TAG)).toQString();
    }
    setPath(io::path_t(title.isEmpty() ? scoreDefaultTitle() : title));

    markAsUnsaved();

    // The notification is sent although the stack content is unchanged.
    if (auto undoStack = m_masterNotation ? m_masterNotation->notation()->undoStack() : nullptr) {
        undoStack->stackChanged().notify();
    }
}

bool NotationProject::isImported() const
{
    return m_isImported;
}

// Without a master score nothing changes. Auto-save is requested on every call, but the need-save
// notification fires only on the change from false to true.
void NotationProject::markAsUnsaved()
{
    if (!m_masterNotation || !m_masterNotation->masterScore()) {
        return;
    }

    setNeedAutoSave(true);
    if (!m_needSaveFlag) {
        m_needSaveFlag = true;
        m_needSaveNotification.notify();
    }
}

// Clearing the flag also forgets non-undo changes. The notification fires only when the value
// actually changes.
void NotationProject::setNeedSave(bool needSave)
{
    if (!m_masterNotation || !m_masterNotation->masterScore()) {
        return;
    }

    setNeedAutoSave(needSave);
    if (!needSave) {
        m_hasNonUndoStackChanges = false;
    }
    if (m_needSaveFlag != needSave) {
        m_needSaveFlag = needSave;
        m_needSaveNotification.notify();
    }
}

// Returns the current value together with the channel that announces later changes.
ValNt<bool> NotationProject::needSave() const
{
    ValNt<bool> needSave;
    needSave.val = m_needSaveFlag;
    needSave.notification = m_needSaveNotification;
    return needSave;
}

// A project without parts fails first. A corruption found by the check is reported with a code
// that depends on whether the score was already corrupted when it was opened.
Ret NotationProject::canSave() const
{
    if (!m_masterNotation || !m_masterNotation->hasParts()) {
        return tes::project::make_ret(tes::project::Err::NoPartsError);
    }

    Ret ret = m_engravingProject->checkCorrupted();
    if (!ret.success()) {
        ret.setCode(int(m_engravingProject->isCorruptedUponLoading() ? tes::project::Err::CorruptionUponOpenningError
                                                                   : tes::project::Err::CorruptionError));
    }
    return ret;
}

bool NotationProject::needAutoSave() const
{
    return m_needAutoSave;
}

void NotationProject::setNeedAutoSave(bool val)
{
    m_needAutoSave = val;
}

std::shared_ptr<tes::notation::IMasterNotation> NotationProject::masterNotation() const
{
    return m_masterNotation;
}

std::shared_ptr<IProjectAudioSettings> NotationProject::audioSettings() const
{
    return m_projectAudioSettings;
}

// ---- Path, name and cloud information ----

io::path_t NotationProject::path() const
{
    return m_path;
}

// Both notifications fire together, because the display name depends on the path.
void NotationProject::setPath(const io::path_t& path)
{
    if (m_path == path) {
        return;
    }

    m_path = path;
    m_pathChanged.notify();
    m_displayNameChanged.notify();
}

ivra::async::Notification NotationProject::pathChanged() const
{
    return m_pathChanged;
}

ivra::async::Notification NotationProject::displayNameChanged() const
{
    return m_displayNameChanged;
}

// Checked in order: a newly created project shows the work title or the default title when its
// path is empty, and otherwise the file name. A cloud project shows its cloud name. Any other
// project shows the file name with the suffix dropped only for the main suffix; for example,
// "Song.tvxz" shows "Song".
QString NotationProject::displayName() const
{
    if (isNewlyCreated()) {
        if (m_path.empty()) {
            QString workTitle = m_masterNotation ? m_masterNotation->notation()->workTitle().toQString() : QString();
            return workTitle.isEmpty() ? scoreDefaultTitle() : workTitle;
        }
        return io::filename(m_path).toQString();
    }

    if (isCloudProject()) {
        return m_cloudInfo.name;
    }

    const bool isTvxz = io::suffix(m_path) == kTessivaFileSuffix;
    return io::filename(m_path, !isTvxz).toQString();
}

bool NotationProject::isCloudProject() const
{
    // Without a project configuration no project counts as a cloud project.
    auto configuration = projectConfiguration.get();
    return configuration && configuration->isCloudProject(m_path);
}

const CloudProjectInfo& NotationProject::cloudInfo() const
{
    return m_cloudInfo;
}

void NotationProject::setCloudInfo(const CloudProjectInfo& info)
{
    // The source URL and revision id are also written into the score's meta tags, so they travel
    // with the saved file. The cloud name is kept only in memory.
    m_cloudInfo = info;

    if (MasterScore* score = m_engravingProject ? m_engravingProject->masterScore() : nullptr) {
        score->setMetaTag(String::fromQString(SOURCE_TAG), String::fromQString(info.sourceUrl.toString()));
        score->setMetaTag(String::fromQString(SOURCE_REVISION_ID_TAG), String::number(info.revisionId));
    }

    m_displayNameChanged.notify();
}

const CloudAudioInfo& NotationProject::cloudAudioInfo() const
{
    return m_cloudAudioInfo;
}

void NotationProject::setCloudAudioInfo(const CloudAudioInfo& audioInfo)
{
    // Unlike setCloudInfo, this does not signal a display-name change.
    m_cloudAudioInfo = audioInfo;

    if (MasterScore* score = m_engravingProject ? m_engravingProject->masterScore() : nullptr) {
        score->setMetaTag(String::fromQString(SONVARA_URL_TAG), String::fromQString(audioInfo.url.toString()));
    }
}

// ---- Meta information ----

ProjectMeta NotationProject::metaInfo() const
{
    PROFILE_FUNCTION();

    ProjectMeta meta;
    meta.filePath = m_path;

    MasterScore* score = m_masterNotation ? m_masterNotation->masterScore() : nullptr;
    if (!score) {
        return meta;
    }

    const std::map<String, String>& tags = score->metaTags();
    // A missing tag leaves its field untouched and logs a warning.
    auto tagText = [&tags](const QString& name, QString& field) {
        auto it = tags.find(String::fromQString(name));
        if (it == tags.end()) {
            LOGW() << "Project meta tag not found: " << name;
            return;
        }
        field = it->second.toQString();
    };

    tagText(WORK_TITLE_TAG, meta.title);
    tagText(SUBTITLE_TAG, meta.subtitle);
    tagText(COMPOSER_TAG, meta.composer);
    tagText(ARRANGER_TAG, meta.arranger);
    tagText(LYRICIST_TAG, meta.lyricist);
    tagText(TRANSLATOR_TAG, meta.translator);
    tagText(COPYRIGHT_TAG, meta.copyright);

    QString creationDate;
    tagText(CREATION_DATE_TAG, creationDate);
    // A missing date tag leaves the string null, so the date keeps its default value.
    if (!creationDate.isNull()) {
        meta.creationDate = QDate::fromString(creationDate, Qt::ISODate);
    }

    // The parts count is the number of excerpts.
    meta.partsCount = score->excerpts().size();

    tagText(SOURCE_TAG, meta.source);
    tagText(SONVARA_URL_TAG, meta.sonvaraUrl);
    tagText(PLATFORM_TAG, meta.platform);

    meta.programVersion = score->quenorVersion().toQString();
    meta.programRevision = score->quenorRevision();
    meta.tvxVersion = score->mscVersion();

    // Tags not covered by the fields above are passed through, so a round trip through setMetaInfo
    // keeps them.
    for (const auto& pair : tags) {
        const QString name = pair.first.toQString();
        if (!isRepresentedInProjectMeta(name)) {
            meta.additionalTags[name] = pair.second.toQString();
        }
    }

    return meta;
}

void NotationProject::setMetaInfo(const ProjectMeta& meta, bool undoable)
{
    MasterScore* score = m_masterNotation ? m_masterNotation->masterScore() : nullptr;
    ON_ASSERT_FAILED(score) {
        return;
    }

    // Nothing is written, and no undo step is created, when the meta information is unchanged.
    if (meta == metaInfo()) {
        return;
    }

    std::map<String, String> tags {
        { String::fromQString(WORK_TITLE_TAG), String::fromQString(meta.title) },
        { String::fromQString(SUBTITLE_TAG), String::fromQString(meta.subtitle) },
        { String::fromQString(COMPOSER_TAG), String::fromQString(meta.composer) },
        { String::fromQString(ARRANGER_TAG), String::fromQString(meta.arranger) },
        { String::fromQString(LYRICIST_TAG), String::fromQString(meta.lyricist) },
        { String::fromQString(TRANSLATOR_TAG), String::fromQString(meta.translator) },
        { String::fromQString(COPYRIGHT_TAG), String::fromQString(meta.copyright) },
        { String::fromQString(CREATION_DATE_TAG), String::fromQString(meta.creationDate.toString(Qt::ISODate)) },
        { String::fromQString(SOURCE_TAG), String::fromQString(meta.source) },
        { String::fromQString(SONVARA_URL_TAG), String::fromQString(meta.sonvaraUrl) },
        { String::fromQString(PLATFORM_TAG), String::fromQString(meta.platform) },
    };

    // An additional tag with the name of a descriptive one wins over its field.
    for (const auto& pair : meta.additionalTags) {
        tags[String::fromQString(pair.first)] = String::fromQString(pair.second.toString());
    }

    // The non-undoable path writes the tags directly, with no undo step and no change
    // notification.
    if (!undoable) {
        score->setMetaTags(tags);
        return;
    }

    notation::INotationPtr mainNotation = m_masterNotation->notation();
    notation::INotationUndoStackPtr undoStack = mainNotation->undoStack();
    ON_ASSERT_FAILED(undoStack) {
        return;
    }
    // The tag change is wrapped in one named undo step, and the notation is then told it changed.
    undoStack->prepareChanges(TranslatableString("undoableAction", "Edit project properties"));
    score->undo(new ChangeMetaTags(score, tags));
    undoStack->commitChanges();
    mainNotation->notationChanged().notify();
}
