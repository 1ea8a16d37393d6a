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
const std::string PC_MODULE_NAME("project");

const Settings::Key PC_COMPAT_RECENT_FILES_DATA(PC_MODULE_NAME, "project/recentList");
const Settings::Key PC_USER_TEMPLATES_PATH(PC_MODULE_NAME, "application/paths/myTemplates");
const Settings::Key PC_LAST_OPENED_PROJECTS_PATH(PC_MODULE_NAME, "application/paths/lastOpenedProjectsPath");
const Settings::Key PC_LAST_SAVED_PROJECTS_PATH(PC_MODULE_NAME, "application/paths/lastSavedProjectsPath");
const Settings::Key PC_USER_PROJECTS_PATH(PC_MODULE_NAME, "application/paths/myScores");
const Settings::Key PC_PREFERRED_SCORE_CREATION_MODE(PC_MODULE_NAME, "project/preferredScoreCreationMode");
const Settings::Key PC_HOME_SCORES_PAGE_VIEW_TYPE(PC_MODULE_NAME, "project/homeScoresPageViewType");
const Settings::Key PC_SHOULD_ASK_SAVE_LOCATION_TYPE(PC_MODULE_NAME, "project/shouldAskSaveLocationType");
const Settings::Key PC_LAST_USED_SAVE_LOCATION_TYPE(PC_MODULE_NAME, "project/lastUsedSaveLocationType");
const Settings::Key PC_SHOULD_WARN_BEFORE_PUBLISH(PC_MODULE_NAME, "project/shouldWarnBeforePublish");
const Settings::Key PC_SHOULD_WARN_BEFORE_SAVING_PUBLICLY_TO_CLOUD(PC_MODULE_NAME,
                                                                    "project/shouldWarnBeforeSavingPubliclyToCloud");
const Settings::Key PC_AUTOSAVE_ENABLED(PC_MODULE_NAME, "project/autoSaveEnabled");
const Settings::Key PC_AUTOSAVE_INTERVAL(PC_MODULE_NAME, "project/autoSaveInterval");
const Settings::Key PC_ALSO_SHARE_SONVARA(PC_MODULE_NAME, "project/alsoShareSonvara");
const Settings::Key PC_SHOW_ALSO_SHARE_SONVARA_DIALOG(PC_MODULE_NAME, "project/showAlsoShareSonvaraDialog");
const Settings::Key PC_HAS_ASKED_ALSO_SHARE_SONVARA(PC_MODULE_NAME, "project/hasAskedAlsoShareSonvara");
const Settings::Key PC_SHOW_CONVERT_FILE_PROCESSING_DIALOG(PC_MODULE_NAME, "project/showConvertFileProcessingDialog");
const Settings::Key PC_SHOULD_DESTINATION_FOLDER_BE_OPENED_ON_EXPORT(PC_MODULE_NAME,
                                                                      "project/shouldDestinationFolderBeOpenedOnExport");
const Settings::Key PC_OPEN_DETAILED_PROJECT_UPLOADED_DIALOG(PC_MODULE_NAME, "project/openDetailedProjectUploadedDialog");
const Settings::Key PC_HAS_ASKED_AUDIO_GENERATION_SETTINGS(PC_MODULE_NAME, "project/hasAskedAudioGenerationSettings");
const Settings::Key PC_GENERATE_AUDIO_TIME_PERIOD_TYPE(PC_MODULE_NAME, "project/generateAudioTimePeriodType");
const Settings::Key PC_NUMBER_OF_SAVES_TO_GENERATE_AUDIO(PC_MODULE_NAME, "project/numberOfSavesToGenerateAudio");
const Settings::Key PC_SHOW_CLOUD_IS_NOT_AVAILABLE_WARNING(PC_MODULE_NAME, "project/showCloudIsNotAvailableWarning");
const Settings::Key PC_DISABLE_VERSION_CHECKING(PC_MODULE_NAME, "project/disableVersionChecking");
const Settings::Key PC_CREATE_BACKUP_BEFORE_SAVING(PC_MODULE_NAME, "project/createBackupBeforeSaving");
const Settings::Key PC_MIGRATION_OPTIONS(PC_MODULE_NAME, "project/migration");

const std::string PC_DEFAULT_FILE_SUFFIX(".tvxz");

// Host names of the community and score-sharing sites; the paths below are fixed.
const QString PC_COMMUNITY_SITE("https://tessiva.org");
const QString PC_SHARING_SITE("https://tessiva.com");

const QString PC_MIGRATION_TYPE_KEY("migrationType");
const QString PC_MIGRATION_OPTIONS_KEY("options");
const QString PC_APP_VERSION_KEY("appVersion");
const QString PC_APPLY_MIGRATION_KEY("isApplyMigration");
const QString PC_ASK_AGAIN_KEY("isAskAgain");
const QString PC_APPLY_CORVEL_KEY("isApplyCorvel");
const QString PC_APPLY_BRISCA_KEY("isApplyBrisca");
const QString PC_REMAP_PERCUSSION_KEY("isRemapPercussion");

const Val& pcValue(const Settings::Key& key)
{
    return Settings::instance()->value(key);
}

void pcStore(const Settings::Key& key, const Val& value)
{
    Settings::instance()->setSharedValue(key, value);
}

QString pcMigrationTypeText(MigrationType type)
{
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
    opt.appVersion = obj.value(PC_APP_VERSION_KEY).toInt(0);
    opt.isApplyMigration = obj.value(PC_APPLY_MIGRATION_KEY).toBool(false);
    opt.isAskAgain = obj.value(PC_ASK_AGAIN_KEY).toBool(false);
    opt.isApplyCorvel = obj.value(PC_APPLY_CORVEL_KEY).toBool(false);
    opt.isApplyBrisca = obj.value(PC_APPLY_BRISCA_KEY).toBool(false);
    opt.isRemapPercussion = obj.value(PC_REMAP_PERCUSSION_KEY).toBool(false);
    return opt;
}

QJsonObject pcMigrationOptionsToJson(const MigrationOptions& opt)
{
    QJsonObject obj;
    obj[PC_APP_VERSION_KEY] = opt.appVersion;
    obj[PC_APPLY_MIGRATION_KEY] = opt.isApplyMigration;
    obj[PC_ASK_AGAIN_KEY] = opt.isAskAgain;
    obj[PC_APPLY_CORVEL_KEY] = opt.isApplyCorvel;
    obj[PC_APPLY_BRISCA_KEY] = opt.isApplyBrisca;
    obj[PC_REMAP_PERCUSSION_KEY] = opt.isRemapPercussion;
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
    const auto toPath = [](const Val& v) { return v.toPath(); };
    const auto toBool = [](const Val& v) { return v.toBool(); };
    const auto toInt = [](const Val& v) { return v.toInt(); };

    const io::path_t userDataPath = globalConfiguration.get() ? globalConfiguration.get()->userDataPath() : io::path_t();

    settings->setDefaultValue(PC_USER_TEMPLATES_PATH, Val(userDataPath + "/Templates"));
    pcForwardChanges(PC_USER_TEMPLATES_PATH, m_userTemplatesPathChanged, toPath);

    settings->setDefaultValue(PC_USER_PROJECTS_PATH, Val(userDataPath + "/Scores"));
    pcForwardChanges(PC_USER_PROJECTS_PATH, m_userProjectsPathChanged, toPath);

    settings->setDefaultValue(PC_PREFERRED_SCORE_CREATION_MODE, Val(int(PreferredScoreCreationMode::FromInstruments)));
    settings->setDefaultValue(PC_HOME_SCORES_PAGE_VIEW_TYPE, Val(int(HomeScoresPageViewType::Grid)));
    settings->setDefaultValue(PC_SHOULD_ASK_SAVE_LOCATION_TYPE, Val(true));
    settings->setDefaultValue(PC_LAST_USED_SAVE_LOCATION_TYPE, Val(int(SaveLocationType::Undefined)));
    settings->setDefaultValue(PC_SHOULD_WARN_BEFORE_PUBLISH, Val(true));
    settings->setDefaultValue(PC_SHOULD_WARN_BEFORE_SAVING_PUBLICLY_TO_CLOUD, Val(true));

    settings->setDefaultValue(PC_AUTOSAVE_ENABLED, Val(true));
    pcForwardChanges(PC_AUTOSAVE_ENABLED, m_autoSaveEnabledChanged, toBool);

    settings->setDefaultValue(PC_AUTOSAVE_INTERVAL, Val(5));
    pcForwardChanges(PC_AUTOSAVE_INTERVAL, m_autoSaveIntervalChanged, toInt);

    settings->setDefaultValue(PC_ALSO_SHARE_SONVARA, Val(true));
    pcForwardChanges(PC_ALSO_SHARE_SONVARA, m_alsoShareSonvaraChanged, toBool);

    settings->setDefaultValue(PC_SHOW_ALSO_SHARE_SONVARA_DIALOG, Val(true));
    settings->setDefaultValue(PC_HAS_ASKED_ALSO_SHARE_SONVARA, Val(false));
    settings->setDefaultValue(PC_SHOW_CONVERT_FILE_PROCESSING_DIALOG, Val(true));
    settings->setDefaultValue(PC_SHOULD_DESTINATION_FOLDER_BE_OPENED_ON_EXPORT, Val(false));
    settings->setDefaultValue(PC_OPEN_DETAILED_PROJECT_UPLOADED_DIALOG, Val(true));
    settings->setDefaultValue(PC_HAS_ASKED_AUDIO_GENERATION_SETTINGS, Val(false));

    settings->setDefaultValue(PC_GENERATE_AUDIO_TIME_PERIOD_TYPE, Val(int(GenerateAudioTimePeriodType::Never)));
    pcForwardChanges(PC_GENERATE_AUDIO_TIME_PERIOD_TYPE, m_generateAudioTimePeriodTypeChanged, toInt);

    settings->setDefaultValue(PC_NUMBER_OF_SAVES_TO_GENERATE_AUDIO, Val(10));
    pcForwardChanges(PC_NUMBER_OF_SAVES_TO_GENERATE_AUDIO, m_numberOfSavesToGenerateAudioChanged, toInt);

    settings->setDefaultValue(PC_SHOW_CLOUD_IS_NOT_AVAILABLE_WARNING, Val(true));
    settings->setDefaultValue(PC_DISABLE_VERSION_CHECKING, Val(false));
    settings->setDefaultValue(PC_CREATE_BACKUP_BEFORE_SAVING, Val(true));

    settings->setDescription(PC_CREATE_BACKUP_BEFORE_SAVING,
                             orva::trc("project", "Create backup of file on disk before saving new changes"));
    settings->setCanBeManuallyEdited(PC_CREATE_BACKUP_BEFORE_SAVING, true);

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
    return base.appendingComponent("recent_files.json");
}

orva::ByteArray ProjectConfiguration::compatRecentFilesData() const
{
    const std::string data = pcValue(PC_COMPAT_RECENT_FILES_DATA).toString();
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
    return pcValue(PC_USER_TEMPLATES_PATH).toPath();
}

void ProjectConfiguration::setUserTemplatesPath(const io::path_t& path)
{
    pcStore(PC_USER_TEMPLATES_PATH, Val(path));
}

ivra::async::Channel<io::path_t> ProjectConfiguration::userTemplatesPathChanged() const
{
    return m_userTemplatesPathChanged;
}

io::path_t ProjectConfiguration::lastOpenedProjectsPath() const
{
    return pcValue(PC_LAST_OPENED_PROJECTS_PATH).toPath();
}

void ProjectConfiguration::setLastOpenedProjectsPath(const io::path_t& path)
{
    pcStore(PC_LAST_OPENED_PROJECTS_PATH, Val(path));
}

io::path_t ProjectConfiguration::lastSavedProjectsPath() const
{
    return pcValue(PC_LAST_SAVED_PROJECTS_PATH).toPath();
}

void ProjectConfiguration::setLastSavedProjectsPath(const io::path_t& path)
{
    pcStore(PC_LAST_SAVED_PROJECTS_PATH, Val(path));
}

io::path_t ProjectConfiguration::userProjectsPath() const
{
    return pcValue(PC_USER_PROJECTS_PATH).toPath();
}

void ProjectConfiguration::setUserProjectsPath(const io::path_t& path)
{
    pcStore(PC_USER_PROJECTS_PATH, Val(path));
}

ivra::async::Channel<io::path_t> ProjectConfiguration::userProjectsPathChanged() const
{
    return m_userProjectsPathChanged;
}

io::path_t ProjectConfiguration::defaultUserProjectsPath() const
{
    return Settings::instance()->defaultValue(PC_USER_PROJECTS_PATH).toPath();
}

io::path_t ProjectConfiguration::defaultOpenProjectsPath() const
{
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
    return pcValue(PC_SHOULD_ASK_SAVE_LOCATION_TYPE).toBool();
}

void ProjectConfiguration::setShouldAskSaveLocationType(bool shouldAsk)
{
    pcStore(PC_SHOULD_ASK_SAVE_LOCATION_TYPE, Val(shouldAsk));
}

bool ProjectConfiguration::isCloudProject(const io::path_t& projectPath) const
{
    const io::path_t dir = io::dirpath(projectPath);
    return dir == cloudProjectsPath() || dir == legacyCloudProjectsPath();
}

bool ProjectConfiguration::isLegacyCloudProject(const io::path_t& projectPath) const
{
    return io::dirpath(projectPath) == legacyCloudProjectsPath();
}

io::path_t ProjectConfiguration::cloudProjectPath(int scoreId) const
{
    return cloudProjectsPath().appendingComponent(std::to_string(scoreId)).appendingSuffix(PC_DEFAULT_FILE_SUFFIX);
}

int ProjectConfiguration::cloudScoreIdFromPath(const io::path_t& projectPath) const
{
    bool ok = false;
    const int id = io::filename(projectPath, false).toQString().toInt(&ok);
    return ok ? id : 0;
}

io::path_t ProjectConfiguration::cloudProjectSavingPath(int scoreId) const
{
    if (scoreId != 0) {
        return cloudProjectPath(scoreId);
    }

    const auto& fs = fileSystem.get();
    for (int i = 0;; ++i) {
        const io::path_t candidate = cloudProjectsPath().appendingComponent("not_uploaded_" + std::to_string(i))
                                     .appendingSuffix(PC_DEFAULT_FILE_SUFFIX);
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

    if (!project->isCloudProject()) {
        if (project->isNewlyCreated()) {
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
            if (sfx.empty()) {
                sfx = io::suffix(projectPath);
            }
        }
    }

    if (folder.empty()) {
        folder = userProjectsPath();
    }
    if (folder.empty()) {
        folder = lastSavedProjectsPath();
    }
    if (folder.empty()) {
        folder = defaultUserProjectsPath();
    }

    if (name.empty()) {
        name = io::path_t(project->metaInfo().title);
    }
    if (name.empty()) {
        name = io::path_t(orva::qtrc("project", "Untitled"));
    }

    if (sfx.empty()) {
        sfx = PC_DEFAULT_FILE_SUFFIX;
    }

    // The project's default title ("Untitled score"): such names are numbered.
    if (project->isNewlyCreated() && name.toQString() == orva::qtrc("project", "Untitled score")) {
        addition += uniqueFileNameAddition(name + addition, folder, sfx);
    }

    return folder.appendingComponent(name + addition).appendingSuffix(sfx);
}

SaveLocationType ProjectConfiguration::lastUsedSaveLocationType() const
{
    return static_cast<SaveLocationType>(pcValue(PC_LAST_USED_SAVE_LOCATION_TYPE).toInt());
}

void ProjectConfiguration::setLastUsedSaveLocationType(SaveLocationType type)
{
    pcStore(PC_LAST_USED_SAVE_LOCATION_TYPE, Val(static_cast<int>(type)));
}

bool ProjectConfiguration::shouldWarnBeforePublish() const
{
    return pcValue(PC_SHOULD_WARN_BEFORE_PUBLISH).toBool();
}

void ProjectConfiguration::setShouldWarnBeforePublish(bool shouldWarn)
{
    pcStore(PC_SHOULD_WARN_BEFORE_PUBLISH, Val(shouldWarn));
}

bool ProjectConfiguration::shouldWarnBeforeSavingPubliclyToCloud() const
{
    return pcValue(PC_SHOULD_WARN_BEFORE_SAVING_PUBLICLY_TO_CLOUD).toBool();
}

void ProjectConfiguration::setShouldWarnBeforeSavingPubliclyToCloud(bool shouldWarn)
{
    pcStore(PC_SHOULD_WARN_BEFORE_SAVING_PUBLICLY_TO_CLOUD, Val(shouldWarn));
}

int ProjectConfiguration::homeScoresPageTabIndex() const
{
    return m_homeScoresPageTabIndex;
}

void ProjectConfiguration::setHomeScoresPageTabIndex(int index)
{
    m_homeScoresPageTabIndex = index;
}

HomeScoresPageViewType ProjectConfiguration::homeScoresPageViewType() const
{
    return static_cast<HomeScoresPageViewType>(pcValue(PC_HOME_SCORES_PAGE_VIEW_TYPE).toInt());
}

void ProjectConfiguration::setHomeScoresPageViewType(HomeScoresPageViewType type)
{
    Settings::instance()->setLocalValue(PC_HOME_SCORES_PAGE_VIEW_TYPE, Val(static_cast<int>(type)));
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
    return notation ? notation->backgroundChanged() : ivra::async::Notification();
}

PreferredScoreCreationMode ProjectConfiguration::preferredScoreCreationMode() const
{
    return static_cast<PreferredScoreCreationMode>(pcValue(PC_PREFERRED_SCORE_CREATION_MODE).toInt());
}

void ProjectConfiguration::setPreferredScoreCreationMode(PreferredScoreCreationMode mode)
{
    pcStore(PC_PREFERRED_SCORE_CREATION_MODE, Val(static_cast<int>(mode)));
}

MigrationOptions ProjectConfiguration::migrationOptions(MigrationType type) const
{
    auto cached = m_migrationOptions.find(type);
    if (cached != m_migrationOptions.end()) {
        return cached->second;
    }

    const QByteArray json = pcValue(PC_MIGRATION_OPTIONS).toQString().toUtf8();
    const QJsonArray array = QJsonDocument::fromJson(json).array();

    MigrationOptions result;
    for (const QJsonValue& element : array) {
        const QJsonObject obj = element.toObject();
        const QString typeText = obj.value(PC_MIGRATION_TYPE_KEY).toString();
        const MigrationType elementType = pcMigrationTypeFromText(typeText);
        if (elementType == MigrationType::Unknown) {
            LOGE() << "Unknown migration type string: " << typeText.toStdString();
            continue;
        }

        const MigrationOptions opt = pcMigrationOptionsFromJson(obj.value(PC_MIGRATION_OPTIONS_KEY).toObject());
        m_migrationOptions[elementType] = opt;
        if (elementType == type) {
            result = opt;
        }
    }

    return result;
}

void ProjectConfiguration::setMigrationOptions(MigrationType type, const MigrationOptions& opt, bool persistent)
{
    m_migrationOptions[type] = opt;
    if (!persistent) {
        return;
    }

    QJsonArray array;
    for (const auto& [entryType, entry] : m_migrationOptions) {
        QJsonObject obj;
        obj[PC_MIGRATION_TYPE_KEY] = pcMigrationTypeText(entryType);
        obj[PC_MIGRATION_OPTIONS_KEY] = pcMigrationOptionsToJson(entry);
        array.append(obj);
    }

    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    pcStore(PC_MIGRATION_OPTIONS, Val(QString::fromUtf8(json)));
}

bool ProjectConfiguration::isAutoSaveEnabled() const
{
    return pcValue(PC_AUTOSAVE_ENABLED).toBool();
}

void ProjectConfiguration::setAutoSaveEnabled(bool enabled)
{
    pcStore(PC_AUTOSAVE_ENABLED, Val(enabled));
}

ivra::async::Channel<bool> ProjectConfiguration::autoSaveEnabledChanged() const
{
    return m_autoSaveEnabledChanged;
}

int ProjectConfiguration::autoSaveIntervalMinutes() const
{
    return pcValue(PC_AUTOSAVE_INTERVAL).toInt();
}

void ProjectConfiguration::setAutoSaveInterval(int minutes)
{
    pcStore(PC_AUTOSAVE_INTERVAL, Val(minutes));
}

ivra::async::Channel<int> ProjectConfiguration::autoSaveIntervalChanged() const
{
    return m_autoSaveIntervalChanged;
}

bool ProjectConfiguration::alsoShareSonvara() const
{
    return pcValue(PC_ALSO_SHARE_SONVARA).toBool();
}

void ProjectConfiguration::setAlsoShareSonvara(bool share)
{
    pcStore(PC_ALSO_SHARE_SONVARA, Val(share));
}

ivra::async::Channel<bool> ProjectConfiguration::alsoShareSonvaraChanged() const
{
    return m_alsoShareSonvaraChanged;
}

bool ProjectConfiguration::showAlsoShareSonvaraDialog() const
{
    return pcValue(PC_SHOW_ALSO_SHARE_SONVARA_DIALOG).toBool();
}

void ProjectConfiguration::setShowAlsoShareSonvaraDialog(bool show)
{
    pcStore(PC_SHOW_ALSO_SHARE_SONVARA_DIALOG, Val(show));
}

bool ProjectConfiguration::hasAskedAlsoShareSonvara() const
{
    return pcValue(PC_HAS_ASKED_ALSO_SHARE_SONVARA).toBool();
}

void ProjectConfiguration::setHasAskedAlsoShareSonvara(bool has)
{
    pcStore(PC_HAS_ASKED_ALSO_SHARE_SONVARA, Val(has));
}

io::path_t ProjectConfiguration::newProjectTemporaryPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    return base + "/new_project" + PC_DEFAULT_FILE_SUFFIX;
}

bool ProjectConfiguration::isAccessibleEnabled() const
{
    const auto& accessibility = accessibilityConfiguration.get();
    return accessibility ? accessibility->enabled() : false;
}

bool ProjectConfiguration::shouldDestinationFolderBeOpenedOnExport() const
{
    return pcValue(PC_SHOULD_DESTINATION_FOLDER_BE_OPENED_ON_EXPORT).toBool();
}

void ProjectConfiguration::setShouldDestinationFolderBeOpenedOnExport(bool shouldDestinationFolderBeOpenedOnExport)
{
    pcStore(PC_SHOULD_DESTINATION_FOLDER_BE_OPENED_ON_EXPORT, Val(shouldDestinationFolderBeOpenedOnExport));
}

QUrl ProjectConfiguration::supportForumUrl() const
{
    const auto& languages = languagesService.get();
    const std::string code = languages ? languages->currentLanguageCode() : std::string();
    const bool english = code.rfind("en", 0) == 0;
    return QUrl(PC_COMMUNITY_SITE + (english ? QStringLiteral("/forum/6") : QStringLiteral("/forum")));
}

QUrl ProjectConfiguration::dotComBugReportUrl() const
{
    return QUrl(PC_SHARING_SITE + QStringLiteral("/groups/bug-reports"));
}

QUrl ProjectConfiguration::scoreUploadingGuidelinesUrl() const
{
    return QUrl(PC_SHARING_SITE + QStringLiteral("/score-uploading-guidelines"));
}

bool ProjectConfiguration::openDetailedProjectUploadedDialog() const
{
    return pcValue(PC_OPEN_DETAILED_PROJECT_UPLOADED_DIALOG).toBool();
}

void ProjectConfiguration::setOpenDetailedProjectUploadedDialog(bool show)
{
    pcStore(PC_OPEN_DETAILED_PROJECT_UPLOADED_DIALOG, Val(show));
}

bool ProjectConfiguration::hasAskedAudioGenerationSettings() const
{
    return pcValue(PC_HAS_ASKED_AUDIO_GENERATION_SETTINGS).toBool();
}

void ProjectConfiguration::setHasAskedAudioGenerationSettings(bool value)
{
    pcStore(PC_HAS_ASKED_AUDIO_GENERATION_SETTINGS, Val(value));
}

GenerateAudioTimePeriodType ProjectConfiguration::generateAudioTimePeriodType() const
{
    return static_cast<GenerateAudioTimePeriodType>(pcValue(PC_GENERATE_AUDIO_TIME_PERIOD_TYPE).toInt());
}

void ProjectConfiguration::setGenerateAudioTimePeriodType(GenerateAudioTimePeriodType type)
{
    pcStore(PC_GENERATE_AUDIO_TIME_PERIOD_TYPE, Val(static_cast<int>(type)));
}

ivra::async::Channel<int> ProjectConfiguration::generateAudioTimePeriodTypeChanged() const
{
    return m_generateAudioTimePeriodTypeChanged;
}

int ProjectConfiguration::numberOfSavesToGenerateAudio() const
{
    return pcValue(PC_NUMBER_OF_SAVES_TO_GENERATE_AUDIO).toInt();
}

void ProjectConfiguration::setNumberOfSavesToGenerateAudio(int number)
{
    pcStore(PC_NUMBER_OF_SAVES_TO_GENERATE_AUDIO, Val(number));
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
    return io::absoluteDirpath(projectPath) + "/.tvxbackup/." + io::filename(projectPath) + "~";
}

bool ProjectConfiguration::showCloudIsNotAvailableWarning() const
{
    return pcValue(PC_SHOW_CLOUD_IS_NOT_AVAILABLE_WARNING).toBool();
}

void ProjectConfiguration::setShowCloudIsNotAvailableWarning(bool show)
{
    pcStore(PC_SHOW_CLOUD_IS_NOT_AVAILABLE_WARNING, Val(show));
}

bool ProjectConfiguration::disableVersionChecking() const
{
    return pcValue(PC_DISABLE_VERSION_CHECKING).toBool();
}

void ProjectConfiguration::setDisableVersionChecking(bool disable)
{
    pcStore(PC_DISABLE_VERSION_CHECKING, Val(disable));
}

bool ProjectConfiguration::createBackupBeforeSaving() const
{
    return pcValue(PC_CREATE_BACKUP_BEFORE_SAVING).toBool();
}

void ProjectConfiguration::setCreateBackupBeforeSaving(bool create)
{
    pcStore(PC_CREATE_BACKUP_BEFORE_SAVING, Val(create));
}

bool ProjectConfiguration::showConvertFileProcessingDialog() const
{
    return pcValue(PC_SHOW_CONVERT_FILE_PROCESSING_DIALOG).toBool();
}

void ProjectConfiguration::setShowConvertFileProcessingDialog(bool show)
{
    pcStore(PC_SHOW_CONVERT_FILE_PROCESSING_DIALOG, Val(show));
}

io::path_t ProjectConfiguration::convertedScoresPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    return base + "/converted_scores";
}

io::path_t ProjectConfiguration::pendingConvertsJsonPath() const
{
    const io::path_t base = globalConfiguration.get() ? globalConfiguration.get()->userAppDataPath() : io::path_t();
    return base.appendingComponent("pending_converts.json");
}

std::string ProjectConfiguration::uniqueFileNameAddition(const io::path_t& filename, const io::path_t& dir,
                                                         const std::string& suffix) const
{
    const std::string sfx = suffix.empty() ? PC_DEFAULT_FILE_SUFFIX : suffix;
    const auto& fs = fileSystem.get();

    std::string addition;
    for (int n = 1;; ++n) {
        const io::path_t candidate = dir.appendingComponent(filename + addition).appendingSuffix(sfx);
        if (!fs || !fs->exists(candidate).success()) {
            return addition;
        }
        addition = " (" + std::to_string(n) + ")";
    }
}
