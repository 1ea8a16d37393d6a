/*
 * Declares the project module's configuration service, whose getter and setter pairs cover
 * folders, save and cloud choices, the home page, auto-save, audio generation and migration
 * answers, each one overriding IProjectConfiguration. Callers watch a value by subscribing to the
 * Channel that its matching ...Changed() accessor returns. These channels are fed only after
 * init() has run. A few helpers take a given project or path and derive cloud paths, backup paths
 * or unique file names from it. The const migrationOptions() getter can fill its per-type cache
 * because the cache member is mutable.
 */
#pragma once

#include <map>

#include "global/async/channel.h"
#include "global/iglobalconfiguration.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/accessibility/iaccessibilityconfiguration.h"
#include "global/languages/ilanguagesservice.h"

#include "notation/inotationconfiguration.h"

#include "project/iprojectconfiguration.h"

namespace tes::project {
// The project module's settings, folders and migration options. It holds no setting of its
// own: every value is a key of the settings service, read on each call.
class ProjectConfiguration : public IProjectConfiguration, public ivra::modularity::Contextable
{
public:
    // Passes the context to the Contextable base. The project module creates one instance,
    // registers it as IProjectConfiguration and calls init() on it only in GUI mode.
    explicit ProjectConfiguration(const ivra::modularity::ContextPtr& iocCtx);

    //! Registers the defaults and forwards the changes of seven keys to their channels.
    //! The path operations and the migration options work without it.
    void init();

    orva::io::path_t recentFilesJsonPath() const override;
    orva::ByteArray compatRecentFilesData() const override;

    orva::io::path_t myFirstProjectPath() const override;

    orva::io::paths_t availableTemplateDirs() const override;
    orva::io::path_t templateCategoriesJsonPath(const orva::io::path_t& templatesDir) const override;

    orva::io::path_t userTemplatesPath() const override;
    void setUserTemplatesPath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> userTemplatesPathChanged() const override;

    orva::io::path_t lastOpenedProjectsPath() const override;
    void setLastOpenedProjectsPath(const orva::io::path_t& path) override;

    orva::io::path_t lastSavedProjectsPath() const override;
    void setLastSavedProjectsPath(const orva::io::path_t& path) override;

    orva::io::path_t userProjectsPath() const override;
    void setUserProjectsPath(const orva::io::path_t& path) override;
    ivra::async::Channel<orva::io::path_t> userProjectsPathChanged() const override;
    orva::io::path_t defaultUserProjectsPath() const override;

    orva::io::path_t defaultOpenProjectsPath() const override;

    bool shouldAskSaveLocationType() const override;
    void setShouldAskSaveLocationType(bool shouldAsk) override;

    bool isCloudProject(const orva::io::path_t& projectPath) const override;
    bool isLegacyCloudProject(const orva::io::path_t& projectPath) const override;
    orva::io::path_t cloudProjectPath(int scoreId) const override;
    int cloudScoreIdFromPath(const orva::io::path_t& projectPath) const override;
    // The defaults of these parameters are used only when the call goes through the static type
    // ProjectConfiguration. A call through IProjectConfiguration takes the interface's own
    // defaults, so the two sets must be kept equal.
    orva::io::path_t cloudProjectSavingPath(int scoreId = 0) const override;

    // The same rule on default arguments holds here: an empty filenameAddition or suffix comes
    // from whichever declaration the caller's static type names.
    orva::io::path_t defaultSavingFilePath(INotationProjectPtr project, const std::string& filenameAddition = "",
                                           const std::string& suffix = "") const override;

    SaveLocationType lastUsedSaveLocationType() const override;
    void setLastUsedSaveLocationType(SaveLocationType type) override;

    bool shouldWarnBeforePublish() const override;
    void setShouldWarnBeforePublish(bool shouldWarn) override;

    bool shouldWarnBeforeSavingPubliclyToCloud() const override;
    void setShouldWarnBeforeSavingPubliclyToCloud(bool shouldWarn) override;

    int homeScoresPageTabIndex() const override;
    void setHomeScoresPageTabIndex(int index) override;

    HomeScoresPageViewType homeScoresPageViewType() const override;
    void setHomeScoresPageViewType(HomeScoresPageViewType type) override;

    QColor templatePreviewBackgroundColor() const override;
    ivra::async::Notification templatePreviewBackgroundChanged() const override;

    PreferredScoreCreationMode preferredScoreCreationMode() const override;
    void setPreferredScoreCreationMode(PreferredScoreCreationMode mode) override;

    MigrationOptions migrationOptions(MigrationType type) const override;
    // ProjectMigrator calls this with persistent true after every successful dialog answer.
    // Passing false changes only the in-memory map below and leaves the stored setting as it was.
    void setMigrationOptions(MigrationType type, const MigrationOptions& opt, bool persistent = true) override;

    bool isAutoSaveEnabled() const override;
    void setAutoSaveEnabled(bool enabled) override;
    // Each ...Changed() accessor returns the matching member channel below. Before init() nothing
    // is sent on these channels.
    ivra::async::Channel<bool> autoSaveEnabledChanged() const override;

    int autoSaveIntervalMinutes() const override;
    void setAutoSaveInterval(int minutes) override;
    ivra::async::Channel<int> autoSaveIntervalChanged() const override;

    bool alsoShareSonvara() const override;
    void setAlsoShareSonvara(bool share) override;
    ivra::async::Channel<bool> alsoShareSonvaraChanged() const override;

    bool showAlsoShareSonvaraDialog() const override;
    void setShowAlsoShareSonvaraDialog(bool show) override;

    bool hasAskedAlsoShareSonvara() const override;
    void setHasAskedAlsoShareSonvara(bool has) override;

    orva::io::path_t newProjectTemporaryPath() const override;

    bool isAccessibleEnabled() const override;

    bool shouldDestinationFolderBeOpenedOnExport() const override;
    void setShouldDestinationFolderBeOpenedOnExport(bool shouldDestinationFolderBeOpenedOnExport) override;

    QUrl supportForumUrl() const override;
    QUrl dotComBugReportUrl() const override;
    QUrl scoreUploadingGuidelinesUrl() const override;

    bool openDetailedProjectUploadedDialog() const override;
    void setOpenDetailedProjectUploadedDialog(bool show) override;

    bool hasAskedAudioGenerationSettings() const override;
    void setHasAskedAudioGenerationSettings(bool value) override;

    GenerateAudioTimePeriodType generateAudioTimePeriodType() const override;
    void setGenerateAudioTimePeriodType(GenerateAudioTimePeriodType type) override;
    // The channel carries the period type as an int, although the getter returns
    // GenerateAudioTimePeriodType. A subscriber has to cast it back.
    ivra::async::Channel<int> generateAudioTimePeriodTypeChanged() const override;

    int numberOfSavesToGenerateAudio() const override;
    void setNumberOfSavesToGenerateAudio(int number) override;
    ivra::async::Channel<int> numberOfSavesToGenerateAudioChanged() const override;

    orva::io::path_t temporaryMp3FilePathTemplate() const override;

    orva::io::path_t projectBackupPath(const orva::io::path_t& projectPath) const override;

    bool showCloudIsNotAvailableWarning() const override;
    void setShowCloudIsNotAvailableWarning(bool show) override;

    bool disableVersionChecking() const override;
    void setDisableVersionChecking(bool disable) override;

    bool createBackupBeforeSaving() const override;
    void setCreateBackupBeforeSaving(bool create) override;

    bool showConvertFileProcessingDialog() const override;
    void setShowConvertFileProcessingDialog(bool show) override;

    orva::io::path_t convertedScoresPath() const override;
    orva::io::path_t pendingConvertsJsonPath() const override;

    std::string uniqueFileNameAddition(const orva::io::path_t& filename, const orva::io::path_t& dir,
                                       const std::string& suffix = "") const override;

private:
    // These are private, so they are not part of IProjectConfiguration and only this class can
    // call them.
    orva::io::path_t appTemplatesPath() const;
    orva::io::path_t cloudProjectsPath() const;
    orva::io::path_t legacyCloudProjectsPath() const;

    // These services are looked up through the modularity system, not passed to the constructor. A
    // test that wants different ones must register them there.
    ivra::modularity::GlobalInject<orva::IGlobalConfiguration> globalConfiguration;
    ivra::modularity::GlobalInject<notation::INotationConfiguration> notationConfiguration;
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<orva::accessibility::IAccessibilityConfiguration> accessibilityConfiguration;
    ivra::modularity::GlobalInject<orva::languages::ILanguagesService> languagesService;

    // There are seven channels, one for each key that init() forwards.
    // templatePreviewBackgroundChanged returns a Notification and has no member here.
    ivra::async::Channel<orva::io::path_t> m_userTemplatesPathChanged;
    ivra::async::Channel<orva::io::path_t> m_userProjectsPathChanged;
    // Starts at 0. Unlike most watched values it has no change channel, so nothing announces a new
    // tab index.
    int m_homeScoresPageTabIndex = 0;
    ivra::async::Channel<bool> m_autoSaveEnabledChanged;
    ivra::async::Channel<int> m_autoSaveIntervalChanged;
    ivra::async::Channel<int> m_generateAudioTimePeriodTypeChanged;
    ivra::async::Channel<int> m_numberOfSavesToGenerateAudioChanged;
    ivra::async::Channel<bool> m_alsoShareSonvaraChanged;

    // Read from the settings once per type; filled also by answers kept in memory only.
    mutable std::map<MigrationType, MigrationOptions> m_migrationOptions;
};
}
