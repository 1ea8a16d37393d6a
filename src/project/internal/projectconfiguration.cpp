/*
 * Holds the project module's settings. init registers each default, forwards changes for a few
 * keys into member channels and creates the user folders, so it must run before the getters and
 * channels are relied on. Getters read the global Settings store; setters write shared values,
 * except the scores page view type, which is stored locally, and the tab index, which is kept only
 * in memory. Paths are derived from the global configuration's data directories. The file also
 * builds default file names for saving, numbering clashing names, and caches migration options
 * parsed from a JSON array stored as a string.
 */
#include "projectconfiguration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "global/log.h"
#include "global/settings.h"
#include "global/translation.h"

#include "project/inotationproject.h"

using namespace tes::project;
using orva::Settings;
using orva::Val;
namespace io = orva::io;

namespace {
// Every key below is registered under this one module name.
const std::string kPcModuleName("project");

// This key is only read here, through compatRecentFilesData; nothing in this file writes it.
const Settings::Key kPcCompatRecentFilesData(kPcModuleName, "project/recentList");
const Settings::Key kPcUserTemplatesPath(kPcModuleName, "application/paths/myTemplates");
const Settings::Key kPcLastOpenedProjectsPath(kPcModuleName, "application/paths/lastOpenedProjectsPath");
const Settings::Key kPcLastSavedProjectsPath(kPcModuleName, "application/paths/lastSavedProjectsPath");
const Settings::Key kPcUserProjectsPath(kPcModuleName, "application/paths/myScores");
const Settings::Key kPcPreferredScoreCreationMode(kPcModuleName, "project/preferredScoreCreationMode");
const Settings::Key kPcHomeScoresPageViewType(kPcModuleName, "project/homeScoresPageViewType");
const Settings::Key kPcShouldAskSaveLocationType(kPcModuleName, "project/shouldAskSaveLocationType");
const Settings::Key kPcLastUsedSaveLocationType(kPcModuleName, "project/lastUsedSaveLocationType");
const Settings::Key kPcShouldWarnBeforePublish(kPcModuleName, "project/shouldWarnBeforePublish");
const Settings::Key kPcShouldWarnBeforeSavingPubliclyToCloud(kPcModuleName,
                                                                    "project/shouldWarnBeforeSavingPubliclyToCloud");
const Settings::Key kPcAutosaveEnabled(kPcModuleName, "project/autoSaveEnabled");
const Settings::Key kPcAutosaveInterval(kPcModuleName, "project/autoSaveInterval");
const Settings::Key kPcAlsoShareSonvara(kPcModuleName, "project/alsoShareSonvara");
const Settings::Key kPcShowAlsoShareSonvaraDialog(kPcModuleName, "project/showAlsoShareSonvaraDialog");
const Settings::Key kPcHasAskedAlsoShareSonvara(kPcModuleName, "project/hasAskedAlsoShareSonvara");
const Settings::Key kPcShowConvertFileProcessingDialog(kPcModuleName, "project/showConvertFileProcessingDialog");
const Settings::Key kPcShouldDestinationFolderBeOpenedOnExport(kPcModuleName,
                                                                      "project/shouldDestinationFolderBeOpenedOnExport");
const Settings::Key kPcOpenDetailedProjectUploadedDialog(kPcModuleName, "project/openDetailedProjectUploadedDialog");
const Settings::Key kPcHasAskedAudioGenerationSettings(kPcModuleName, "project/hasAskedAudioGenerationSettings");
const Settings::Key kPcGenerateAudioTimePeriodType(kPcModuleName, "project/generateAudioTimePeriodType");
const Settings::Key kPcNumberOfSavesToGenerateAudio(kPcModuleName, "project/numberOfSavesToGenerateAudio");
const Settings::Key kPcShowCloudIsNotAvailableWarning(kPcModuleName, "project/showCloudIsNotAvailableWarning");
const Settings::Key kPcDisableVersionChecking(kPcModuleName, "project/disableVersionChecking");
const Settings::Key kPcCreateBackupBeforeSaving(kPcModuleName, "project/createBackupBeforeSaving");
const Settings::Key kPcMigrationOptions(kPcModuleName, "project/migration");

// Used for cloud paths and the new-project temporary path, and whenever no other suffix is known.
const std::string kPcDefaultFileSuffix(".tvxz");

// Host names of the community and score-sharing sites; the paths below are fixed.
const QString kPcCommunitySite("https://tessiva.org");
const QString kPcSharingSite("https://tessiva.com");

// Each element of the stored migration array is an object with a type text under the first key and
// an options object under the second; the remaining keys name the options object's members.
const QString kPcMigrationTypeKey("migrationType");
const QString kPcMigrationOptionsKey("options");
const QString kPcAppVersionKey("appVersion");
const QString kPcApplyMigrationKey("isApplyMigration");
const QString kPcAskAgainKey("isAskAgain");
const QString kPcApplyCorvelKey("isApplyCorvel");
const QString kPcApplyBriscaKey("isApplyBrisca");
const QString kPcRemapPercussionKey("isRemapPercussion");

const Val& pcValue(const Settings::Key& key)
{
    return Settings::instance()->value(key);
}

// Every setter in this file writes through this helper, except setHomeScoresPageViewType, which
// writes a local value.
void pcStore(const Settings::Key& key, const Val& value)
{
    Settings::instance()->setSharedValue(key, value);
}

QString pcMigrationTypeText(MigrationType type)
{
    // Unknown gives an empty string. If such an entry were stored, it would read back as Unknown
    // and be skipped when parsed.
    switch (type) {
    case MigrationType::Pre_3_6: return QStringLiteral("Pre_3_6");
    case MigrationType::Ver_3_6: return QStringLiteral("Ver_3_6");
    case MigrationType::Unknown: break;
    }
    return QString();
}

// Case-sensitive: "pre_3_6" is not a type.
MigrationType pcMigrationTypeFromText(const QString& text)
{
    if (text == QLatin1String("Pre_3_6")) {
        return MigrationType::Pre_3_6;
    }
    if (text == QLatin1String("Ver_3_6")) {
        return MigrationType::Ver_3_6;
    }
    return MigrationType::Unknown;
}

// A missing or mistyped member keeps false (and 0 for the version), not the record's defaults.
MigrationOptions pcMigrationOptionsFromJson(const QJsonObject& obj)
{
    MigrationOptions opt;
    opt.appVersion = obj.value(kPcAppVersionKey).toInt(0);
    opt.isApplyMigration = obj.value(kPcApplyMigrationKey).toBool(false);
    opt.isAskAgain = obj.value(kPcAskAgainKey).toBool(false);
    opt.isApplyCorvel = obj.value(kPcApplyCorvelKey).toBool(false);
    opt.isApplyBrisca = obj.value(kPcApplyBriscaKey).toBool(false);
    opt.isRemapPercussion = obj.value(kPcRemapPercussionKey).toBool(false);
    return opt;
}

QJsonObject pcMigrationOptionsToJson(const MigrationOptions& opt)
{
    QJsonObject obj;
    obj[kPcAppVersionKey] = opt.appVersion;
    obj[kPcApplyMigrationKey] = opt.isApplyMigration;
    obj[kPcAskAgainKey] = opt.isAskAgain;
    obj[kPcApplyCorvelKey] = opt.isApplyCorvel;
    obj[kPcApplyBriscaKey] = opt.isApplyBrisca;
    obj[kPcRemapPercussionKey] = opt.isRemapPercussion;
    return obj;
}

// The receiver holds a copy of the channel, not the configuration: the settings service
// outlives any configuration, and a change after its end must not reach a dead object.
template<typename T, typename Convert>
void pcForwardChanges(const Settings::Key& key, ivra::async::Channel<T> channel, Convert convert)
{
    Settings::instance()->valueChanged(key).onReceive(nullptr, [channel, convert](const Val& val) mutable {
        channel.send(convert(val));
    });
}
}

ProjectConfiguration::ProjectConfiguration(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

void ProjectConfiguration::init()
{
    Settings* settings = Settings::instance();
    // These converters turn the raw Val into each channel's element type.
    const auto toPath = [](const Val& v) { return v.toPath(); };
    const auto toBool = [](const Val& v) { return v.toBool(); };
    const auto toInt = [](const Val& v) { return v.toInt(); };

    // Without a global configuration the base is empty, so the two defaults below become just
    // "/Templates" and "/Scores".
    const io::path_t userDataPath = globalConfiguration.get() ? globalConfiguration.get()->userDataPath() : io::path_t();

    settings->setDefaultValue(kPcUserTemplatesPath, Val(userDataPath + "/Templates"));
    // Only seven keys are forwarded: templates path, projects path, autosave enabled, autosave
    // interval, also-share, audio period type and number of saves. Changes to any other key send
    // nothing.
    pcForwardChanges(kPcUserTemplatesPath, m_userTemplatesPathChanged, toPath);

    settings->setDefaultValue(kPcUserProjectsPath, Val(userDataPath + "/Scores"));
    pcForwardChanges(kPcUserProjectsPath, m_userProjectsPathChanged, toPath);

    // Enums are stored as ints, and each getter casts the stored int back with no range check.
    settings->setDefaultValue(kPcPreferredScoreCreationMode, Val(int(PreferredScoreCreationMode::FromInstruments)));
    settings->setDefaultValue(kPcHomeScoresPageViewType, Val(int(HomeScoresPageViewType::Grid)));
    settings->setDefaultValue(kPcShouldAskSaveLocationType, Val(true));
    settings->setDefaultValue(kPcLastUsedSaveLocationType, Val(int(SaveLocationType::Undefined)));
    settings->setDefaultValue(kPcShouldWarnBeforePublish, Val(true));
    settings->setDefaultValue(kPcShouldWarnBeforeSavingPubliclyToCloud, Val(true));

    settings->setDefaultValue(kPcAutosaveEnabled, Val(true));
    pcForwardChanges(kPcAutosaveEnabled, m_autoSaveEnabledChanged, toBool);

    // Five minutes, which the autosaver turns into 300000 ms.
    settings->setDefaultValue(kPcAutosaveInterval, Val(5));
    pcForwardChanges(kPcAutosaveInterval, m_autoSaveIntervalChanged, toInt);

    settings->setDefaultValue(kPcAlsoShareSonvara, Val(true));
    pcForwardChanges(kPcAlsoShareSonvara, m_alsoShareSonvaraChanged, toBool);

    settings->setDefaultValue(kPcShowAlsoShareSonvaraDialog, Val(true));
    settings->setDefaultValue(kPcHasAskedAlsoShareSonvara, Val(false));
    settings->setDefaultValue(kPcShowConvertFileProcessingDialog, Val(true));
    settings->setDefaultValue(kPcShouldDestinationFolderBeOpenedOnExport, Val(false));
    settings->setDefaultValue(kPcOpenDetailedProjectUploadedDialog, Val(true));
    settings->setDefaultValue(kPcHasAskedAudioGenerationSettings, Val(false));

    settings->setDefaultValue(kPcGenerateAudioTimePeriodType, Val(int(GenerateAudioTimePeriodType::Never)));
    pcForwardChanges(kPcGenerateAudioTimePeriodType, m_generateAudioTimePeriodTypeChanged, toInt);

    settings->setDefaultValue(kPcNumberOfSavesToGenerateAudio, Val(10));
    pcForwardChanges(kPcNumberOfSavesToGenerateAudio, m_numberOfSavesToGenerateAudioChanged, toInt);

    settings->setDefaultValue(kPcShowCloudIsNotAvailableWarning, Val(true));
    settings->setDefaultValue(kPcDisableVersionChecking, Val(false));
    settings->setDefaultValue(kPcCreateBackupBeforeSaving, Val(true));

    // Only the backup key gets a description and is marked as manually editable.
    settings->setDescription(kPcCreateBackupBeforeSaving,
                             orva::trc("project", "Create backup of file on disk before saving new changes"));
    settings->setCanBeManuallyEdited(kPcCreateBackupBeforeSaving, true);

    // Folders are created only when a file system service is available; empty template or projects
    // paths are skipped.
    if (const auto& fs = fileSystem.get()) {
        if (!userTemplatesPath().empty()) {
            fs->makePath(userTemplatesPath());
        }
        if (!userProjectsPath().empty()) {
            fs->makePath(userProjectsPath());
        }
        fs->makePath(cloudProjectsPath());
    }
}

io::path_t ProjectConfiguration::appTemplatesPath() const
{
    return globalConfiguration.get() ? globalConfiguration.get()->appDataPath() + "/templates" : io::path_t();
}

io::path_t ProjectConfiguration::cloudProjectsPath() const
{
    return globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() + "/cloud_scores" : io::path_t();
}

io::path_t ProjectConfiguration::legacyCloudProjectsPath() const
{
    return globalConfiguration.get() ? globalConfiguration.get()->userDataPath() + "/Cloud Scores" : io::path_t();
}

io::path_t ProjectConfiguration::recentFilesJsonPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    // The file name is appended as a path component here, whereas some other helpers concatenate a
    // string that starts with "/".
    return base.appendingComponent("recent_files.json");
}

orva::ByteArray ProjectConfiguration::compatRecentFilesData() const
{
    const std::string data = pcValue(kPcCompatRecentFilesData).toString();
    // The size is passed explicitly, so every byte of the string is copied into the array.
    return orva::ByteArray(data.c_str(), data.size());
}

io::path_t ProjectConfiguration::myFirstProjectPath() const
{
    return appTemplatesPath() + "/My_First_Score.tvxx";
}

io::paths_t ProjectConfiguration::availableTemplateDirs() const
{
    io::paths_t dirs;
    dirs.push_back(appTemplatesPath());
    const io::path_t userTemplates = userTemplatesPath();
    // The app folder always comes first, and an identical user folder is not listed twice. The
    // comparison is on exact paths.
    if (!userTemplates.empty() && userTemplates != dirs.front()) {
        dirs.push_back(userTemplates);
    }
    return dirs;
}

io::path_t ProjectConfiguration::templateCategoriesJsonPath(const io::path_t& templatesDir) const
{
    return templatesDir + "/categories.json";
}

io::path_t ProjectConfiguration::userTemplatesPath() const
{
    return pcValue(kPcUserTemplatesPath).toPath();
}

void ProjectConfiguration::setUserTemplatesPath(const io::path_t& path)
{
    pcStore(kPcUserTemplatesPath, Val(path));
}

ivra::async::Channel<io::path_t> ProjectConfiguration::userTemplatesPathChanged() const
{
    return m_userTemplatesPathChanged;
}

io::path_t ProjectConfiguration::lastOpenedProjectsPath() const
{
    return pcValue(kPcLastOpenedProjectsPath).toPath();
}

void ProjectConfiguration::setLastOpenedProjectsPath(const io::path_t& path)
{
    pcStore(kPcLastOpenedProjectsPath, Val(path));
}

io::path_t ProjectConfiguration::lastSavedProjectsPath() const
{
    return pcValue(kPcLastSavedProjectsPath).toPath();
}

void ProjectConfiguration::setLastSavedProjectsPath(const io::path_t& path)
{
    pcStore(kPcLastSavedProjectsPath, Val(path));
}

io::path_t ProjectConfiguration::userProjectsPath() const
{
    return pcValue(kPcUserProjectsPath).toPath();
}

void ProjectConfiguration::setUserProjectsPath(const io::path_t& path)
{
    pcStore(kPcUserProjectsPath, Val(path));
}

ivra::async::Channel<io::path_t> ProjectConfiguration::userProjectsPathChanged() const
{
    return m_userProjectsPathChanged;
}

io::path_t ProjectConfiguration::defaultUserProjectsPath() const
{
    // This returns the registered default, not the current value, so user changes to the projects
    // path are ignored here.
    return Settings::instance()->defaultValue(kPcUserProjectsPath).toPath();
}

io::path_t ProjectConfiguration::defaultOpenProjectsPath() const
{
    // The order tried is the last opened folder, then the user projects folder, then the default
    // projects folder.
    io::path_t path = lastOpenedProjectsPath();
    if (path.empty()) {
        path = userProjectsPath();
    }
    if (path.empty()) {
        path = defaultUserProjectsPath();
    }
    return path;
}

bool ProjectConfiguration::shouldAskSaveLocationType() const
{
    return pcValue(kPcShouldAskSaveLocationType).toBool();
}

void ProjectConfiguration::setShouldAskSaveLocationType(bool shouldAsk)
{
    pcStore(kPcShouldAskSaveLocationType, Val(shouldAsk));
}

bool ProjectConfiguration::isCloudProject(const io::path_t& projectPath) const
{
    const io::path_t dir = io::dirpath(projectPath);
    // Only the direct parent folder is compared, so a file in a subfolder of the cloud folder does
    // not count as a cloud project.
    return dir == cloudProjectsPath() || dir == legacyCloudProjectsPath();
}

bool ProjectConfiguration::isLegacyCloudProject(const io::path_t& projectPath) const
{
    return io::dirpath(projectPath) == legacyCloudProjectsPath();
}

io::path_t ProjectConfiguration::cloudProjectPath(int scoreId) const
{
    // For example, id 42 gives <cloud folder>/42 with the default suffix.
    return cloudProjectsPath().appendingComponent(std::to_string(scoreId)).appendingSuffix(kPcDefaultFileSuffix);
}

int ProjectConfiguration::cloudScoreIdFromPath(const io::path_t& projectPath) const
{
    bool ok = false;
    // The whole base name must parse as an int: "42" gives 42, while "not_uploaded_0" fails and
    // gives 0.
    const int id = io::filename(projectPath, false).toQString().toInt(&ok);
    return ok ? id : 0;
}

io::path_t ProjectConfiguration::cloudProjectSavingPath(int scoreId) const
{
    // A score id of 0 means the score has not been uploaded, so a local name is chosen instead.
    if (scoreId != 0) {
        return cloudProjectPath(scoreId);
    }

    const auto& fs = fileSystem.get();
    // The first free not_uploaded_i is used: if _0 and _1 exist, the result is _2. Without a file
    // system the result is always _0.
    for (int i = 0;; ++i) {
        const io::path_t candidate = cloudProjectsPath().appendingComponent("not_uploaded_" + std::to_string(i))
                                     .appendingSuffix(kPcDefaultFileSuffix);
        if (!fs || !fs->exists(candidate).success()) {
            return candidate;
        }
    }
}

io::path_t ProjectConfiguration::defaultSavingFilePath(INotationProjectPtr project, const std::string& filenameAddition,
                                                       const std::string& suffix) const
{
    ON_ASSERT_FAILED(project) {
        return io::path_t();
    }

    std::string sfx = suffix;
    std::string addition = filenameAddition;
    io::path_t projectPath = project->path();
    io::path_t folder;
    io::path_t name;

    // Cloud projects skip this block, so their folder, name and suffix all come from the fallbacks
    // below.
    if (!project->isCloudProject()) {
        if (project->isNewlyCreated()) {
            // An absolute path is split into folder and base name. A relative path keeps the whole
            // file name, suffix included, as the name and leaves the folder empty.
            if (io::isAbsolute(projectPath)) {
                name = io::filename(projectPath, false);
                folder = io::dirpath(projectPath);
            } else {
                name = io::filename(projectPath, true);
            }
        } else {
            // The folder of an uncompressed project stands for the project.
            if (io::suffix(projectPath) == "tvxx") {
                projectPath = io::absoluteDirpath(projectPath);
            }
            folder = io::dirpath(projectPath);
            name = io::filename(projectPath, false);
            // A suffix passed by the caller wins over the project's own suffix.
            if (sfx.empty()) {
                sfx = io::suffix(projectPath);
            }
        }
    }

    // The folder is tried in this order: user projects folder, last saved folder, then the default
    // projects folder.
    if (folder.empty()) {
        folder = userProjectsPath();
    }
    if (folder.empty()) {
        folder = lastSavedProjectsPath();
    }
    if (folder.empty()) {
        folder = defaultUserProjectsPath();
    }

    // The name is tried in this order: the project's title, then the translated "Untitled".
    if (name.empty()) {
        name = io::path_t(project->metaInfo().title);
    }
    if (name.empty()) {
        name = io::path_t(orva::qtrc("project", "Untitled"));
    }

    if (sfx.empty()) {
        sfx = kPcDefaultFileSuffix;
    }

    // The project's default title ("Untitled score"): such names are numbered.
    if (project->isNewlyCreated() && name.toQString() == orva::qtrc("project", "Untitled score")) {
        // For example, if the folder holds "Untitled score.tvxz" and "Untitled score (1).tvxz",
        // the addition becomes " (2)".
        addition += uniqueFileNameAddition(name + addition, folder, sfx);
    }

    return folder.appendingComponent(name + addition).appendingSuffix(sfx);
}

SaveLocationType ProjectConfiguration::lastUsedSaveLocationType() const
{
    return static_cast<SaveLocationType>(pcValue(kPcLastUsedSaveLocationType).toInt());
}

void ProjectConfiguration::setLastUsedSaveLocationType(SaveLocationType type)
{
    pcStore(kPcLastUsedSaveLocationType, Val(static_cast<int>(type)));
}

bool ProjectConfiguration::shouldWarnBeforePublish() const
{
    return pcValue(kPcShouldWarnBeforePublish).toBool();
}

void ProjectConfiguration::setShouldWarnBeforePublish(bool shouldWarn)
{
    pcStore(kPcShouldWarnBeforePublish, Val(shouldWarn));
}

bool ProjectConfiguration::shouldWarnBeforeSavingPubliclyToCloud() const
{
    return pcValue(kPcShouldWarnBeforeSavingPubliclyToCloud).toBool();
}

void ProjectConfiguration::setShouldWarnBeforeSavingPubliclyToCloud(bool shouldWarn)
{
    pcStore(kPcShouldWarnBeforeSavingPubliclyToCloud, Val(shouldWarn));
}

int ProjectConfiguration::homeScoresPageTabIndex() const
{
    // The tab index is kept only in memory and is never written to Settings, so it starts from the
    // member's initial value on each run.
    return m_homeScoresPageTabIndex;
}

void ProjectConfiguration::setHomeScoresPageTabIndex(int index)
{
    m_homeScoresPageTabIndex = index;
}

HomeScoresPageViewType ProjectConfiguration::homeScoresPageViewType() const
{
    return static_cast<HomeScoresPageViewType>(pcValue(kPcHomeScoresPageViewType).toInt());
}

void ProjectConfiguration::setHomeScoresPageViewType(HomeScoresPageViewType type)
{
    // This is the one setter here that stores a local rather than a shared value.
    Settings::instance()->setLocalValue(kPcHomeScoresPageViewType, Val(static_cast<int>(type)));
}

QColor ProjectConfiguration::templatePreviewBackgroundColor() const
{
    const auto& notation = notationConfiguration.get();
    return notation ? notation->backgroundColor() : QColor();
}

ivra::async::Notification ProjectConfiguration::templatePreviewBackgroundChanged() const
{
    // Without a notation configuration nothing can change: a notification nobody sends.
    const auto& notation = notationConfiguration.get();
    // A default-constructed Notification is returned when there is no notation configuration to
    // supply one.
    return notation ? notation->backgroundChanged() : ivra::async::Notification();
}

PreferredScoreCreationMode ProjectConfiguration::preferredScoreCreationMode() const
{
    return static_cast<PreferredScoreCreationMode>(pcValue(kPcPreferredScoreCreationMode).toInt());
}

void ProjectConfiguration::setPreferredScoreCreationMode(PreferredScoreCreationMode mode)
{
    pcStore(kPcPreferredScoreCreationMode, Val(static_cast<int>(mode)));
}

MigrationOptions ProjectConfiguration::migrationOptions(MigrationType type) const
{
    // The cache is filled both by earlier reads and by setMigrationOptions, whether or not those
    // calls persisted.
    auto cached = m_migrationOptions.find(type);
    if (cached != m_migrationOptions.end()) {
        return cached->second;
    }

    const QByteArray json = pcValue(kPcMigrationOptions).toQString().toUtf8();
    // Invalid JSON or a non-array document yields an empty array, so the result is a
    // default-constructed record.
    const QJsonArray array = QJsonDocument::fromJson(json).array();

    MigrationOptions result;
    // Every recognised entry is cached, not only the one requested, and a later duplicate
    // overwrites an earlier one. A requested type that is absent is not cached, so the next call
    // parses the JSON again.
    for (const QJsonValue& element : array) {
        const QJsonObject obj = element.toObject();
        const QString typeText = obj.value(kPcMigrationTypeKey).toString();
        const MigrationType elementType = pcMigrationTypeFromText(typeText);
        if (elementType == MigrationType::Unknown) {
            LOGE() << "Unknown migration type string: " << typeText.toStdString();
            continue;
        }

        const MigrationOptions opt = pcMigrationOptionsFromJson(obj.value(kPcMigrationOptionsKey).toObject());
        m_migrationOptions[elementType] = opt;
        if (elementType == type) {
            result = opt;
        }
    }

    return result;
}

void ProjectConfiguration::setMigrationOptions(MigrationType type, const MigrationOptions& opt, bool persistent)
{
    // The cache is always updated, even when the options are not persisted.
    m_migrationOptions[type] = opt;
    if (!persistent) {
        return;
    }

    QJsonArray array;
    // The whole cache is written out, so non-persistent entries set earlier are also saved by the
    // next persistent call.
    for (const auto& [entryType, entry] : m_migrationOptions) {
        QJsonObject obj;
        obj[kPcMigrationTypeKey] = pcMigrationTypeText(entryType);
        obj[kPcMigrationOptionsKey] = pcMigrationOptionsToJson(entry);
        array.append(obj);
    }

    // The array is stored as a compact JSON string under a single key.
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    pcStore(kPcMigrationOptions, Val(QString::fromUtf8(json)));
}

bool ProjectConfiguration::isAutoSaveEnabled() const
{
    return pcValue(kPcAutosaveEnabled).toBool();
}

void ProjectConfiguration::setAutoSaveEnabled(bool enabled)
{
    pcStore(kPcAutosaveEnabled, Val(enabled));
}

ivra::async::Channel<bool> ProjectConfiguration::autoSaveEnabledChanged() const
{
    return m_autoSaveEnabledChanged;
}

int ProjectConfiguration::autoSaveIntervalMinutes() const
{
    return pcValue(kPcAutosaveInterval).toInt();
}

void ProjectConfiguration::setAutoSaveInterval(int minutes)
{
    pcStore(kPcAutosaveInterval, Val(minutes));
}

ivra::async::Channel<int> ProjectConfiguration::autoSaveIntervalChanged() const
{
    return m_autoSaveIntervalChanged;
}

bool ProjectConfiguration::alsoShareSonvara() const
{
    return pcValue(kPcAlsoShareSonvara).toBool();
}

void ProjectConfiguration::setAlsoShareSonvara(bool share)
{
    pcStore(kPcAlsoShareSonvara, Val(share));
}

ivra::async::Channel<bool> ProjectConfiguration::alsoShareSonvaraChanged() const
{
    return m_alsoShareSonvaraChanged;
}

bool ProjectConfiguration::showAlsoShareSonvaraDialog() const
{
    return pcValue(kPcShowAlsoShareSonvaraDialog).toBool();
}

void ProjectConfiguration::setShowAlsoShareSonvaraDialog(bool show)
{
    pcStore(kPcShowAlsoShareSonvaraDialog, Val(show));
}

bool ProjectConfiguration::hasAskedAlsoShareSonvara() const
{
    return pcValue(kPcHasAskedAlsoShareSonvara).toBool();
}

void ProjectConfiguration::setHasAskedAlsoShareSonvara(bool has)
{
    pcStore(kPcHasAskedAlsoShareSonvara, Val(has));
}

io::path_t ProjectConfiguration::newProjectTemporaryPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    // For example, a base of /u gives /u/new_project.tvxz; without a global configuration the
    // result is /new_project.tvxz.
    return base + "/new_project" + kPcDefaultFileSuffix;
}

bool ProjectConfiguration::isAccessibleEnabled() const
{
    const auto& accessibility = accessibilityConfiguration.get();
    return accessibility ? accessibility->enabled() : false;
}

bool ProjectConfiguration::shouldDestinationFolderBeOpenedOnExport() const
{
    return pcValue(kPcShouldDestinationFolderBeOpenedOnExport).toBool();
}

void ProjectConfiguration::setShouldDestinationFolderBeOpenedOnExport(bool shouldDestinationFolderBeOpenedOnExport)
{
    pcStore(kPcShouldDestinationFolderBeOpenedOnExport, Val(shouldDestinationFolderBeOpenedOnExport));
}

QUrl ProjectConfiguration::supportForumUrl() const
{
    const auto& languages = languagesService.get();
    const std::string code = languages ? languages->currentLanguageCode() : std::string();
    // This is a prefix test: "en_GB" and "en" match, while "de" and an empty code do not.
    const bool english = code.rfind("en", 0) == 0;
    return QUrl(kPcCommunitySite + (english ? QStringLiteral("/forum/6") : QStringLiteral("/forum")));
}

QUrl ProjectConfiguration::dotComBugReportUrl() const
{
    return QUrl(kPcSharingSite + QStringLiteral("/groups/bug-reports"));
}

QUrl ProjectConfiguration::scoreUploadingGuidelinesUrl() const
{
    return QUrl(kPcSharingSite + QStringLiteral("/score-uploading-guidelines"));
}

bool ProjectConfiguration::openDetailedProjectUploadedDialog() const
{
    return pcValue(kPcOpenDetailedProjectUploadedDialog).toBool();
}

void ProjectConfiguration::setOpenDetailedProjectUploadedDialog(bool show)
{
    pcStore(kPcOpenDetailedProjectUploadedDialog, Val(show));
}

bool ProjectConfiguration::hasAskedAudioGenerationSettings() const
{
    return pcValue(kPcHasAskedAudioGenerationSettings).toBool();
}

void ProjectConfiguration::setHasAskedAudioGenerationSettings(bool value)
{
    pcStore(kPcHasAskedAudioGenerationSettings, Val(value));
}

GenerateAudioTimePeriodType ProjectConfiguration::generateAudioTimePeriodType() const
{
    return static_cast<GenerateAudioTimePeriodType>(pcValue(kPcGenerateAudioTimePeriodType).toInt());
}

void ProjectConfiguration::setGenerateAudioTimePeriodType(GenerateAudioTimePeriodType type)
{
    pcStore(kPcGenerateAudioTimePeriodType, Val(static_cast<int>(type)));
}

ivra::async::Channel<int> ProjectConfiguration::generateAudioTimePeriodTypeChanged() const
{
    return m_generateAudioTimePeriodTypeChanged;
}

int ProjectConfiguration::numberOfSavesToGenerateAudio() const
{
    return pcValue(kPcNumberOfSavesToGenerateAudio).toInt();
}

void ProjectConfiguration::setNumberOfSavesToGenerateAudio(int number)
{
    pcStore(kPcNumberOfSavesToGenerateAudio, Val(number));
}

ivra::async::Channel<int> ProjectConfiguration::numberOfSavesToGenerateAudioChanged() const
{
    return m_numberOfSavesToGenerateAudioChanged;
}

io::path_t ProjectConfiguration::temporaryMp3FilePathTemplate() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    return base + "/audioFile_XXXXXX.mp3";
}

io::path_t ProjectConfiguration::projectBackupPath(const io::path_t& projectPath) const
{
    // For example, /a/x.tvxz maps to /a/.tvxbackup/.x.tvxz~, a hidden copy in a folder next to the
    // project.
    return io::absoluteDirpath(projectPath) + "/.tvxbackup/." + io::filename(projectPath) + "~";
}

bool ProjectConfiguration::showCloudIsNotAvailableWarning() const
{
    return pcValue(kPcShowCloudIsNotAvailableWarning).toBool();
}

void ProjectConfiguration::setShowCloudIsNotAvailableWarning(bool show)
{
    pcStore(kPcShowCloudIsNotAvailableWarning, Val(show));
}

bool ProjectConfiguration::disableVersionChecking() const
{
    return pcValue(kPcDisableVersionChecking).toBool();
}

void ProjectConfiguration::setDisableVersionChecking(bool disable)
{
    pcStore(kPcDisableVersionChecking, Val(disable));
}

bool ProjectConfiguration::createBackupBeforeSaving() const
{
    return pcValue(kPcCreateBackupBeforeSaving).toBool();
}

void ProjectConfiguration::setCreateBackupBeforeSaving(bool create)
{
    pcStore(kPcCreateBackupBeforeSaving, Val(create));
}

bool ProjectConfiguration::showConvertFileProcessingDialog() const
{
    return pcValue(kPcShowConvertFileProcessingDialog).toBool();
}

void ProjectConfiguration::setShowConvertFileProcessingDialog(bool show)
{
    pcStore(kPcShowConvertFileProcessingDialog, Val(show));
}

io::path_t ProjectConfiguration::convertedScoresPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    return base + "/converted_scores";
}

io::path_t ProjectConfiguration::pendingConvertsJsonPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    // Without a global configuration the base is empty and the result is just the file name.
    return base.appendingComponent("pending_converts.json");
}

std::string ProjectConfiguration::uniqueFileNameAddition(const io::path_t& filename, const io::path_t& dir,
                                                         const std::string& suffix) const
{
    // An empty suffix falls back to the default suffix.
    const std::string sfx = suffix.empty() ? kPcDefaultFileSuffix : suffix;
    const auto& fs = fileSystem.get();

    std::string addition;
    // The bare name is tried first, then " (1)", " (2)" and so on. An empty addition means the
    // bare name is free, which is also the result when there is no file system service.
    for (int n = 1;; ++n) {
        const io::path_t candidate = dir.appendingComponent(filename + addition).appendingSuffix(sfx);
        if (!fs || !fs->exists(candidate).success()) {
            return addition;
        }
        addition = " (" + std::to_string(n) + ")";
    }
}
