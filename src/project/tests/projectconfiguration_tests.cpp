/*
 * These tests check ProjectConfiguration against a temporary settings folder. They cover what
 * init() registers and creates, change notification, derived paths for backups, cloud scores and
 * temporary files, and free-name numbering. They also cover proposed save paths, the template
 * folder list, support URLs by language code, and migration options stored as compact JSON. The
 * settings store outlives each configuration, so SetUp resets the migration key and both user
 * folder keys before every test. Two small fakes help: a languages service registered once in the
 * global container, and a project that answers only for its path, cloud flag, newness and title.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "global/async/asyncable.h"
#include "global/languages/ilanguagesservice.h"
#include "global/modularity/ioc.h"
#include "global/settings.h"

#include "global/translation.h"
#include "project/inotationproject.h"
#include "project/internal/projectconfiguration.h"

#include "support/projecttestenv.h"

using namespace tes::project;
using orva::Settings;
using orva::Val;
using orva::io::path_t;

namespace {
// These are shared keys the fixture resets, because values written by one test would otherwise
// reach the next.
const Settings::Key kPctMigrationKey("project", "project/migration");
const Settings::Key kPctUserScoresKey("project", "application/paths/myScores");
const Settings::Key kPctUserTemplatesKey("project", "application/paths/myTemplates");

// Each support-forum case sets the code field before asking for the URL.
class PctLanguages : public orva::languages::ILanguagesService
{
public:
    std::string currentLanguageCode() const override { return code; }
    std::string code = "en";
};

PctLanguages& pctLanguages()
{
    static PctLanguages* languages = [] {
        auto* l = new PctLanguages();
        ivra::modularity::globalIoc()->registerExport<orva::languages::ILanguagesService>("project_tests", l);
        return l;
    }();
    return *languages;
}

// Just enough of a project for the proposed save path: its path, whether it is new or in the
// cloud, and its title.
class PctProject : public INotationProject
{
public:
    path_t path() const override { return projectPath; }
    void setPath(const path_t& p) override { projectPath = p; }
    ivra::async::Notification pathChanged() const override { return ivra::async::Notification(); }
    QString displayName() const override { return {}; }
    ivra::async::Notification displayNameChanged() const override { return ivra::async::Notification(); }
    orva::Ret load(const path_t&, const OpenParams&, const std::string&) override { return false; }
    orva::Ret createNew(const ProjectCreateOptions&) override { return false; }
    bool isCloudProject() const override { return cloud; }
    const CloudProjectInfo& cloudInfo() const override { return m_cloudInfo; }
    void setCloudInfo(const CloudProjectInfo&) override {}
    const CloudAudioInfo& cloudAudioInfo() const override { return m_cloudAudioInfo; }
    void setCloudAudioInfo(const CloudAudioInfo&) override {}
    bool isNewlyCreated() const override { return newlyCreated; }
    void markAsNewlyCreated() override {}
    bool isImported() const override { return false; }
    void markAsUnsaved() override {}
    orva::ValNt<bool> needSave() const override { return orva::ValNt<bool>(); }
    orva::Ret canSave() const override { return true; }
    bool needAutoSave() const override { return false; }
    void setNeedAutoSave(bool) override {}
    orva::Ret save(const path_t&, SaveMode, bool) override { return false; }
    orva::Ret savePage(const path_t&, int) override { return false; }
    ivra::async::Channel<path_t, SaveMode> saveComplited() const override
    {
        return ivra::async::Channel<path_t, SaveMode>();
    }

    orva::Ret writeToDevice(QIODevice*) override { return false; }
    // Only the title is filled in. The proposed-save-path cases use it to name cloud projects.
    ProjectMeta metaInfo() const override
    {
        ProjectMeta meta;
        meta.title = title;
        return meta;
    }

    void setMetaInfo(const ProjectMeta&, bool) override {}
    std::shared_ptr<tes::notation::IMasterNotation> masterNotation() const override { return nullptr; }
    std::shared_ptr<IProjectAudioSettings> audioSettings() const override { return nullptr; }

    // These public fields are set per case by proposed_save_paths.
    path_t projectPath;
    bool cloud = false;
    bool newlyCreated = false;
    QString title;

private:
    CloudProjectInfo m_cloudInfo;
    CloudAudioInfo m_cloudAudioInfo;
};

class ProjectConfigurationTests : public ::testing::Test
{
protected:
    // The global configuration now resolves documents, userappdata and Resources under the
    // temporary folder. An empty migration string counts as nothing stored.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        tests::testGlobalConfiguration().pointAt(m_dir.path());
        Settings::instance()->setSharedValue(kPctMigrationKey, Val(QString()));
        // The store outlives each test: the user folders start where a fresh user's would.
        Settings::instance()->setSharedValue(kPctUserScoresKey, Val(folder("documents/Scores")));
        Settings::instance()->setSharedValue(kPctUserTemplatesKey, Val(folder("documents/Templates")));
    }

    // Settings go back to the default test folder so later tests do not point at a deleted
    // temporary folder.
    void TearDown() override
    {
        tests::testGlobalConfiguration().pointAt(tests::testSettingsFolder() + "/default");
    }

    path_t folder(const QString& rel) const { return path_t(m_dir.path() + "/" + rel); }

    // Parent folders are made first, then an empty file is created. The file's existence is all
    // the numbering tests look at.
    void touch(const QString& rel) const
    {
        QDir().mkpath(QFileInfo(m_dir.path() + "/" + rel).absolutePath());
        QFile f(m_dir.path() + "/" + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
};

// As an Asyncable, the listener ties the subscription to its own lifetime. Every path sent is
// appended to received.
struct PctChannelListener : public ivra::async::Asyncable {
    std::vector<path_t> received;
};
}

// Besides the defaults, init() must create the user scores, user templates and cloud scores
// folders on disk.
TEST_F(ProjectConfigurationTests, init_registers_the_defaults_and_creates_the_user_folders)
{
    ProjectConfiguration config(nullptr);
    config.init();

    const path_t scores = folder("documents/Scores");
    EXPECT_EQ(config.defaultUserProjectsPath(), scores);
    EXPECT_EQ(config.userProjectsPath(), scores);
    EXPECT_EQ(config.userTemplatesPath(), folder("documents/Templates"));
    EXPECT_EQ(config.autoSaveIntervalMinutes(), 5);
    EXPECT_EQ(config.numberOfSavesToGenerateAudio(), 10);
    EXPECT_TRUE(config.isAutoSaveEnabled());
    EXPECT_TRUE(config.createBackupBeforeSaving());
    EXPECT_FALSE(config.disableVersionChecking());

    EXPECT_TRUE(QDir(scores.toQString()).exists());
    EXPECT_TRUE(QDir(folder("documents/Templates").toQString()).exists());
    EXPECT_TRUE(QDir(folder("userappdata/cloud_scores").toQString()).exists());

    // Nothing stored as last opened folder: the user scores folder is proposed.
    Settings::instance()->setSharedValue(Settings::Key("project", "application/paths/lastOpenedProjectsPath"), Val(path_t()));
    // The proposed open folder falls back to the user scores folder.
    EXPECT_EQ(config.defaultOpenProjectsPath(), scores);
}

TEST_F(ProjectConfigurationTests, a_changed_folder_is_sent_once_and_an_equal_value_sends_nothing)
{
    ProjectConfiguration config(nullptr);
    config.init();

    PctChannelListener listener;
    // Every notification is collected, so a second send would show up as a second entry.
    config.userProjectsPathChanged().onReceive(&listener, [&listener](const path_t& p) { listener.received.push_back(p); });

    const path_t elsewhere = folder("elsewhere");
    config.setUserProjectsPath(elsewhere);
    // Setting the same path again must send nothing: exactly one notification is expected.
    config.setUserProjectsPath(elsewhere);

    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received.front(), elsewhere);
    EXPECT_EQ(config.userProjectsPath(), elsewhere);
}

// The configuration is destroyed before the setting it watched changes twice. The test only
// requires that these writes go through and that the last value, 5, is read back.
TEST_F(ProjectConfigurationTests, a_change_after_the_configuration_is_gone_reaches_no_dead_object)
{
    {
        ProjectConfiguration config(nullptr);
        config.init();
    }
    const Settings::Key key("project", "project/autoSaveInterval");
    Settings::instance()->setSharedValue(key, Val(7));
    Settings::instance()->setSharedValue(key, Val(5));
    EXPECT_EQ(Settings::instance()->value(key).toInt(), 5);
}

// A second configuration starts at 0, so the index set on the first is not stored anywhere shared.
TEST_F(ProjectConfigurationTests, the_tab_index_lives_in_memory_only)
{
    ProjectConfiguration config(nullptr);
    config.setHomeScoresPageTabIndex(3);
    EXPECT_EQ(config.homeScoresPageTabIndex(), 3);
    EXPECT_EQ(ProjectConfiguration(nullptr).homeScoresPageTabIndex(), 0);
}

// Backups go into a hidden ".tvxbackup" folder beside the file, named with a leading dot and a
// trailing "~". Cloud copies use the score id as the file name in userappdata/cloud_scores. The
// double slash in the first-score path is expected exactly as written.
TEST_F(ProjectConfigurationTests, path_rules)
{
    ProjectConfiguration config(nullptr);
    const path_t cloud = folder("userappdata/cloud_scores");
    const path_t legacy = folder("documents/Cloud Scores");

    struct Case {
        path_t actual;
        path_t expected;
        const char* label;
    };
    const Case cases[] = {
        { config.projectBackupPath("/a/b/Song.tvxz"), "/a/b/.tvxbackup/.Song.tvxz~", "backup beside the file, hidden" },
        { config.projectBackupPath("/a/b/Song.tvxs"), "/a/b/.tvxbackup/.Song.tvxs~", "backup keeps any suffix" },
        { config.cloudProjectPath(123), cloud + "/123.tvxz", "cloud copy of a score id" },
        { config.cloudProjectSavingPath(123), cloud + "/123.tvxz", "saving path of a known score id" },
        { config.recentFilesJsonPath(), folder("userappdata/recent_files.json"), "recent files list" },
        { config.pendingConvertsJsonPath(), folder("userappdata/pending_converts.json"), "pending converts" },
        { config.convertedScoresPath(), folder("userappdata/converted_scores"), "converted scores" },
        { config.newProjectTemporaryPath(), folder("userappdata/new_project.tvxz"), "new project file" },
        { config.temporaryMp3FilePathTemplate(), folder("userappdata/audioFile_XXXXXX.mp3"), "mp3 template" },
        { config.myFirstProjectPath(), folder("Resources//templates/My_First_Score.tvxx"), "first score" },
        { config.templateCategoriesJsonPath("/t"), "/t/categories.json", "category list" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.actual, c.expected);
    }

    struct CloudCase {
        path_t path;
        bool cloud;
        bool legacy;
        int scoreId;
        const char* label;
    };
    // A file counts as cloud only when it sits directly in the cloud folder or in the legacy
    // "Cloud Scores" folder. Only the latter is legacy. The id comes from the file name alone:
    // "sub/123.tvxz" still gives 123. A non-numeric name, or 99999999999, which does not fit an
    // int, gives 0.
    const CloudCase cloudCases[] = {
        { cloud + "/123.tvxz", true, false, 123, "directly in the cloud folder" },
        { legacy + "/7.tvxz", true, true, 7, "directly in the legacy folder" },
        { cloud + "/sub/123.tvxz", false, false, 123, "in a subfolder" },
        { cloud + "/abc.tvxz", true, false, 0, "a name that is no number" },
        { "/else/99999999999.tvxz", false, false, 0, "a number beyond int" },
    };
    for (const CloudCase& c : cloudCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(config.isCloudProject(c.path), c.cloud);
        EXPECT_EQ(config.isLegacyCloudProject(c.path), c.legacy);
        EXPECT_EQ(config.cloudScoreIdFromPath(c.path), c.scoreId);
    }
}

// The addition is empty while the plain name is free. With "Untitled score.tvxz" and "(1)" taken
// it becomes " (2)". A pdf suffix checks other names, so it is free again.
TEST_F(ProjectConfigurationTests, numbering_takes_the_first_free_name)
{
    ProjectConfiguration config(nullptr);
    const path_t dir = folder("scores");

    EXPECT_EQ(config.uniqueFileNameAddition("Untitled score", dir), "");

    touch("scores/Untitled score.tvxz");
    touch("scores/Untitled score (1).tvxz");
    EXPECT_EQ(config.uniqueFileNameAddition("Untitled score", dir), " (2)");
    EXPECT_EQ(config.uniqueFileNameAddition("Untitled score", dir, "pdf"), "");

    touch("userappdata/cloud_scores/not_uploaded_0.tvxz");
    // Score id 0 gets a "not_uploaded_N" name with the first free N. N is 1 here because N = 0 is
    // taken.
    EXPECT_EQ(config.cloudProjectSavingPath(0), folder("userappdata/cloud_scores/not_uploaded_1.tvxz"));
}

// The untitled file is created beforehand, so a new untitled project must be numbered " (1)".
TEST_F(ProjectConfigurationTests, proposed_save_paths)
{
    ProjectConfiguration config(nullptr);
    config.init();
    const path_t scores = config.defaultUserProjectsPath();
    QDir().mkpath(scores.toQString());

    struct Case {
        path_t projectPath;
        bool newlyCreated;
        bool cloud;
        QString title;
        std::string addition;
        std::string suffix;
        path_t expected;
        const char* label;
    };
    // The name is looked up through translation, so the expected file matches whatever language
    // the tests run in.
    const QString untitled = orva::qtrc("project", "Untitled score");
    QFile taken(scores.toQString() + "/" + untitled + ".tvxz");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    // An addition goes between the base name and the suffix, and a suffix given with its dot gets
    // no second dot. A folder project is named after its folder. A cloud project is named by its
    // title in the user scores folder. A new project with an empty title is named from its path.
    const Case cases[] = {
        { "/a/b/Song.tvxz", false, false, "", "", "", "/a/b/Song.tvxz", "an existing file keeps its place" },
        { "/a/b/Song.tvxz", false, false, "", "-Flute", "pdf", "/a/b/Song-Flute.pdf", "addition and suffix" },
        { "/a/b/Song.tvxz", false, false, "", "-Flute", ".pdf", "/a/b/Song-Flute.pdf", "suffix with its dot" },
        { "/a/b/Song/Song.tvxx", false, false, "", "", "tvxz", "/a/b/Song.tvxz", "the folder stands for a folder project" },
        { "/a/b/Old.tvxs", false, false, "", "", "", "/a/b/Old.tvxs", "the project's suffix is kept" },
        { "/x/cloud/123.tvxz", false, true, "Cloudy", "", "", scores + "/Cloudy.tvxz", "cloud projects go to the user folder" },
        { path_t(untitled), true, false, "", "", "", scores + "/" + untitled + " (1).tvxz", "untitled scores are numbered" },
        { "My Song", true, false, "", "", "", scores + "/My Song.tvxz", "a new project named after its title" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto project = std::make_shared<PctProject>();
        project->projectPath = c.projectPath;
        project->newlyCreated = c.newlyCreated;
        project->cloud = c.cloud;
        project->title = c.title;
        EXPECT_EQ(config.defaultSavingFilePath(project, c.addition, c.suffix), c.expected);
    }
}

// An empty user templates path, or one equal to the app folder, leaves the app folder alone in the
// list. A different folder follows the app folder.
TEST_F(ProjectConfigurationTests, template_folders_are_not_listed_twice)
{
    ProjectConfiguration config(nullptr);
    config.init();
    const path_t appTemplates = folder("Resources//templates");

    config.setUserTemplatesPath(path_t());
    EXPECT_EQ(config.availableTemplateDirs(), orva::io::paths_t({ appTemplates }));

    config.setUserTemplatesPath(appTemplates);
    EXPECT_EQ(config.availableTemplateDirs(), orva::io::paths_t({ appTemplates }));

    config.setUserTemplatesPath(folder("mine"));
    EXPECT_EQ(config.availableTemplateDirs(), orva::io::paths_t({ appTemplates, folder("mine") }));
}

// The English forum path is expected for "en" and "en_GB". "EN" and "de" get the general forum, so
// the match is case-sensitive. The other two URLs do not depend on the language.
TEST_F(ProjectConfigurationTests, support_forum_is_the_english_one_for_english_codes_only)
{
    ProjectConfiguration config(nullptr);
    struct Case {
        const char* code;
        const char* path;
    };
    for (const Case& c : { Case { "en", "/forum/6" }, Case { "en_GB", "/forum/6" }, Case { "de", "/forum" },
                           Case { "EN", "/forum" } }) {
        SCOPED_TRACE(c.code);
        pctLanguages().code = c.code;
        EXPECT_EQ(config.supportForumUrl().path(), QString(c.path));
    }
    EXPECT_EQ(config.dotComBugReportUrl().path(), QString("/groups/bug-reports"));
    EXPECT_EQ(config.scoreUploadingGuidelinesUrl().path(), QString("/score-uploading-guidelines"));
}

// The stored array has three entries. "pre_3_6" does not match Pre_3_6, so that type keeps its
// defaults. In the Ver_3_6 entry, the string "x" gives appVersion 0, the number 1 gives isAskAgain
// false, and absent members are false. The last entry has no type.
TEST_F(ProjectConfigurationTests, stored_migration_options_are_read_with_missing_members_as_false)
{
    Settings::instance()->setSharedValue(kPctMigrationKey, Val(QString(
        R"([{"migrationType":"pre_3_6","options":{"appVersion":300,"isApplyMigration":true}},)"
        R"({"migrationType":"Ver_3_6","options":{"appVersion":"x","isApplyMigration":true,"isAskAgain":1}},)"
        R"({"options":{"appVersion":1}}])")));

    ProjectConfiguration config(nullptr);

    // The lower-case type is not recognised: the defaults stay.
    EXPECT_EQ(config.migrationOptions(MigrationType::Pre_3_6), MigrationOptions());

    MigrationOptions expected;
    expected.appVersion = 0;
    expected.isApplyMigration = true;
    expected.isAskAgain = false;
    expected.isApplyCorvel = false;
    expected.isApplyBrisca = false;
    expected.isRemapPercussion = false;
    EXPECT_EQ(config.migrationOptions(MigrationType::Ver_3_6), expected);
}

TEST_F(ProjectConfigurationTests, unparsable_migration_text_counts_as_nothing_stored)
{
    // The cases are an empty string, broken JSON, and a valid object that is not an array. Each
    // must read as nothing stored.
    for (const char* text : { "", "{not json", R"({"migrationType":"Pre_3_6"})" }) {
        SCOPED_TRACE(text);
        Settings::instance()->setSharedValue(kPctMigrationKey, Val(QString(text)));
        ProjectConfiguration config(nullptr);
        EXPECT_EQ(config.migrationOptions(MigrationType::Pre_3_6), MigrationOptions());
    }
}

// With persist false, the options are readable from this configuration but the store still holds
// the empty string.
TEST_F(ProjectConfigurationTests, options_kept_in_memory_are_written_with_the_next_persistent_store)
{
    ProjectConfiguration config(nullptr);

    MigrationOptions a;
    a.appVersion = 470;
    a.isApplyMigration = false;
    a.isAskAgain = false;
    config.setMigrationOptions(MigrationType::Pre_3_6, a, false);

    EXPECT_EQ(config.migrationOptions(MigrationType::Pre_3_6), a);
    EXPECT_EQ(Settings::instance()->value(kPctMigrationKey).toQString(), QString());

    MigrationOptions b;
    b.appVersion = 302;
    b.isApplyMigration = true;
    b.isApplyBrisca = false;
    // This persistent call writes every kept entry, the earlier in-memory one included, as compact
    // JSON without spaces or newlines.
    config.setMigrationOptions(MigrationType::Ver_3_6, b, true);

    const QString stored = Settings::instance()->value(kPctMigrationKey).toQString();
    EXPECT_FALSE(stored.contains(' '));
    EXPECT_FALSE(stored.contains('\n'));

    const QJsonArray array = QJsonDocument::fromJson(stored.toUtf8()).array();
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].toObject()["migrationType"].toString(), QString("Pre_3_6"));
    EXPECT_EQ(array[0].toObject()["options"].toObject()["appVersion"].toInt(), 470);
    EXPECT_EQ(array[1].toObject()["migrationType"].toString(), QString("Ver_3_6"));
    const QJsonObject opts = array[1].toObject()["options"].toObject();
    // All six option members are written, including the ones this test left at their defaults.
    EXPECT_EQ(opts.keys().size(), 6);
    EXPECT_TRUE(opts["isApplyMigration"].toBool());
    EXPECT_FALSE(opts["isApplyBrisca"].toBool());

    // A fresh configuration reads both back.
    ProjectConfiguration reread(nullptr);
    EXPECT_EQ(reread.migrationOptions(MigrationType::Pre_3_6), a);
    EXPECT_EQ(reread.migrationOptions(MigrationType::Ver_3_6), b);
}
