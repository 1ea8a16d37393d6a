#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QUrl>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/bytearray.h"

#include "types/projecttypes.h"

namespace tes::project {
class INotationProject;
using INotationProjectPtr = std::shared_ptr<INotationProject>;

// The age of a score that a migration answer applies to.
enum class MigrationType {
    Unknown = 0,
    Pre_3_6 = 1,
    Ver_3_6 = 2,
};

// What to do with a score of an older format; one record per migration type.
struct MigrationOptions {
    int appVersion = 0;
    bool isApplyMigration = false;
    bool isAskAgain = true;
    bool isApplyCorvel = true;
    bool isApplyBrisca = true;
    bool isRemapPercussion = true;

    bool operator==(const MigrationOptions& o) const
    {
        return appVersion == o.appVersion && isApplyMigration == o.isApplyMigration && isAskAgain == o.isAskAgain
               && isApplyCorvel == o.isApplyCorvel && isApplyBrisca == o.isApplyBrisca
               && isRemapPercussion == o.isRemapPercussion;
    }
};

// Stored values of the user interface; their meaning belongs to the screens that read them.
enum class HomeScoresPageViewType {
    Grid = 0,
    List = 1,
};

enum class PreferredScoreCreationMode {
    FromInstruments = 0,
    FromTemplate = 1,
};

enum class GenerateAudioTimePeriodType {
    Never = 0,
    Always = 1,
    AfterCertainNumberOfSaves = 2,
};

// The project side's settings (module "project"), its folders and files, the proposed
// save path of a project, and the score-migration options. Getters never fail: a key that
// holds nothing reads as false, 0 or an empty path.
class IProjectConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IProjectConfiguration)

public:
    ~IProjectConfiguration() override = default;

    virtual orva::io::path_t recentFilesJsonPath() const = 0;
    virtual orva::ByteArray compatRecentFilesData() const = 0;

    virtual orva::io::path_t myFirstProjectPath() const = 0;

    //! The application templates folder, then the user templates folder when set and different.
    virtual orva::io::paths_t availableTemplateDirs() const = 0;
    virtual orva::io::path_t templateCategoriesJsonPath(const orva::io::path_t& templatesDir) const = 0;

    virtual orva::io::path_t userTemplatesPath() const = 0;
    virtual void setUserTemplatesPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> userTemplatesPathChanged() const = 0;

    virtual orva::io::path_t lastOpenedProjectsPath() const = 0;
    virtual void setLastOpenedProjectsPath(const orva::io::path_t& path) = 0;

    virtual orva::io::path_t lastSavedProjectsPath() const = 0;
    virtual void setLastSavedProjectsPath(const orva::io::path_t& path) = 0;

    virtual orva::io::path_t userProjectsPath() const = 0;
    virtual void setUserProjectsPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Channel<orva::io::path_t> userProjectsPathChanged() const = 0;
    //! The registered default of the user scores folder; empty before init.
    virtual orva::io::path_t defaultUserProjectsPath() const = 0;

    //! The last opened folder, else the user scores folder, else its default.
    virtual orva::io::path_t defaultOpenProjectsPath() const = 0;

    virtual bool shouldAskSaveLocationType() const = 0;
    virtual void setShouldAskSaveLocationType(bool shouldAsk) = 0;

    //! True for a file directly inside the cloud scores folder or its legacy folder.
    virtual bool isCloudProject(const orva::io::path_t& projectPath) const = 0;
    virtual bool isLegacyCloudProject(const orva::io::path_t& projectPath) const = 0;
    virtual orva::io::path_t cloudProjectPath(int scoreId) const = 0;
    //! The file name without extension as a decimal number; 0 when it is none.
    virtual int cloudScoreIdFromPath(const orva::io::path_t& projectPath) const = 0;
    //! For 0: the first free "not_uploaded_<n>.tvxz" in the cloud scores folder.
    virtual orva::io::path_t cloudProjectSavingPath(int scoreId = 0) const = 0;

    //! The path proposed when the project is saved; suffix with or without its dot, empty:
    //! the project's own or ".tvxz".
    virtual orva::io::path_t defaultSavingFilePath(INotationProjectPtr project, const std::string& filenameAddition = "",
                                                   const std::string& suffix = "") const = 0;

    virtual SaveLocationType lastUsedSaveLocationType() const = 0;
    virtual void setLastUsedSaveLocationType(SaveLocationType type) = 0;

    virtual bool shouldWarnBeforePublish() const = 0;
    virtual void setShouldWarnBeforePublish(bool shouldWarn) = 0;

    virtual bool shouldWarnBeforeSavingPubliclyToCloud() const = 0;
    virtual void setShouldWarnBeforeSavingPubliclyToCloud(bool shouldWarn) = 0;

    //! In memory only, never stored.
    virtual int homeScoresPageTabIndex() const = 0;
    virtual void setHomeScoresPageTabIndex(int index) = 0;

    virtual HomeScoresPageViewType homeScoresPageViewType() const = 0;
    virtual void setHomeScoresPageViewType(HomeScoresPageViewType type) = 0;

    virtual QColor templatePreviewBackgroundColor() const = 0;
    virtual ivra::async::Notification templatePreviewBackgroundChanged() const = 0;

    virtual PreferredScoreCreationMode preferredScoreCreationMode() const = 0;
    virtual void setPreferredScoreCreationMode(PreferredScoreCreationMode mode) = 0;

    //! Defaults when nothing is stored for the type.
    virtual MigrationOptions migrationOptions(MigrationType type) const = 0;
    //! Not persistent: kept in memory for the configuration's life, the settings untouched.
    virtual void setMigrationOptions(MigrationType type, const MigrationOptions& opt, bool persistent = true) = 0;

    virtual bool isAutoSaveEnabled() const = 0;
    virtual void setAutoSaveEnabled(bool enabled) = 0;
    virtual ivra::async::Channel<bool> autoSaveEnabledChanged() const = 0;

    virtual int autoSaveIntervalMinutes() const = 0;
    virtual void setAutoSaveInterval(int minutes) = 0;
    virtual ivra::async::Channel<int> autoSaveIntervalChanged() const = 0;

    virtual bool alsoShareSonvara() const = 0;
    virtual void setAlsoShareSonvara(bool share) = 0;
    virtual ivra::async::Channel<bool> alsoShareSonvaraChanged() const = 0;

    virtual bool showAlsoShareSonvaraDialog() const = 0;
    virtual void setShowAlsoShareSonvaraDialog(bool show) = 0;

    virtual bool hasAskedAlsoShareSonvara() const = 0;
    virtual void setHasAskedAlsoShareSonvara(bool has) = 0;

    virtual orva::io::path_t newProjectTemporaryPath() const = 0;

    virtual bool isAccessibleEnabled() const = 0;

    virtual bool shouldDestinationFolderBeOpenedOnExport() const = 0;
    virtual void setShouldDestinationFolderBeOpenedOnExport(bool shouldDestinationFolderBeOpenedOnExport) = 0;

    virtual QUrl supportForumUrl() const = 0;
    virtual QUrl dotComBugReportUrl() const = 0;
    virtual QUrl scoreUploadingGuidelinesUrl() const = 0;

    virtual bool openDetailedProjectUploadedDialog() const = 0;
    virtual void setOpenDetailedProjectUploadedDialog(bool show) = 0;

    virtual bool hasAskedAudioGenerationSettings() const = 0;
    virtual void setHasAskedAudioGenerationSettings(bool value) = 0;

    virtual GenerateAudioTimePeriodType generateAudioTimePeriodType() const = 0;
    virtual void setGenerateAudioTimePeriodType(GenerateAudioTimePeriodType type) = 0;
    virtual ivra::async::Channel<int> generateAudioTimePeriodTypeChanged() const = 0;

    virtual int numberOfSavesToGenerateAudio() const = 0;
    virtual void setNumberOfSavesToGenerateAudio(int number) = 0;
    virtual ivra::async::Channel<int> numberOfSavesToGenerateAudioChanged() const = 0;

    virtual orva::io::path_t temporaryMp3FilePathTemplate() const = 0;

    //! "<folder>/.tvxbackup/.<file name>~" beside the project file.
    virtual orva::io::path_t projectBackupPath(const orva::io::path_t& projectPath) const = 0;

    virtual bool showCloudIsNotAvailableWarning() const = 0;
    virtual void setShowCloudIsNotAvailableWarning(bool show) = 0;

    virtual bool disableVersionChecking() const = 0;
    virtual void setDisableVersionChecking(bool disable) = 0;

    virtual bool createBackupBeforeSaving() const = 0;
    virtual void setCreateBackupBeforeSaving(bool create) = 0;

    virtual bool showConvertFileProcessingDialog() const = 0;
    virtual void setShowConvertFileProcessingDialog(bool show) = 0;

    virtual orva::io::path_t convertedScoresPath() const = 0;
    virtual orva::io::path_t pendingConvertsJsonPath() const = 0;

    //! "" when the plain name is free in the folder, else " (1)", " (2)", ... the first free one.
    virtual std::string uniqueFileNameAddition(const orva::io::path_t& filename, const orva::io::path_t& dir,
                                               const std::string& suffix = "") const = 0;
};

using IProjectConfigurationPtr = std::shared_ptr<IProjectConfiguration>;
}
