/*
 * Tests App's start-up and shut-down with modules that append every phase they are driven through
 * to a shared log, and with a project configuration that records each change of migration options.
 * The first test builds a scoped App and checks three things: the exact start-up order, that a GUI
 * application exists, and that migration is switched off in memory for both types. It then checks
 * the shut-down order and that the application is gone. The second test asks twice for the
 * process-wide App and checks that only the first factory ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "global/modularity/ioc.h"
#include "project/internal/projectconfiguration.h"

#include "preview/engine/app.h"

using namespace tes::preview;

namespace {
// Writes every phase it is driven through into a shared log, as "<name>.<phase>".
class RecordingModule : public orva::modularity::IModuleSetup
{
public:
    RecordingModule(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}
    // Noting in the destructor shows when App frees each module: after every onDestroy, in reverse
    // order.
    ~RecordingModule() override { note("deleted"); }

    std::string moduleName() const override { return m_name; }
    void registerResources() override { note("registerResources"); }
    void registerExports() override { note("registerExports"); }
    void resolveImports() override { note("resolveImports"); }
    // Phases App is not expected to call are recorded too, so any such call would make the log
    // differ from the expected ones.
    void registerUiTypes() override { note("registerUiTypes"); }
    void registerApi() override { note("registerApi"); }
    void onPreInit(const orva::IApplication::RunMode& mode) override { note("onPreInit", mode); }
    void onInit(const orva::IApplication::RunMode& mode) override { note("onInit", mode); }
    void onAllInited(const orva::IApplication::RunMode& mode) override { note("onAllInited", mode); }
    void onDelayedInit() override { note("onDelayedInit"); }
    void onDeinit() override
    {
        // The GUI application still exists while the modules end.
        note(QCoreApplication::instance() ? "onDeinit" : "onDeinit without application");
    }
    void onDestroy() override { note("onDestroy"); }
    void onStartApp() override { note("onStartApp"); }

private:
    void note(const std::string& phase) { m_log.push_back(m_name + "." + phase); }
    void note(const std::string& phase, const orva::IApplication::RunMode& mode)
    {
        // A run mode other than NoGui adds a suffix, which breaks the equality with the expected
        // log.
        m_log.push_back(m_name + "." + phase + (mode == orva::IApplication::RunMode::NoGui ? "" : " in a wrong run mode"));
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// The lambda captures log and made by reference, so both must outlive every App built from it;
// made counts how often App calls the factory.
App::ModulesFactory recordingModules(std::vector<std::string>& log, int& made)
{
    return [&log, &made] {
        ++made;
        App::Modules modules;
        modules.emplace_back(new RecordingModule("a", log));
        modules.emplace_back(new RecordingModule("b", log));
        return modules;
    };
}

// The project configuration, with every change of migration options noted.
class RecordingProjectConfiguration : public tes::project::ProjectConfiguration
{
public:
    struct Call {
        tes::project::MigrationType type;
        tes::project::MigrationOptions options;
        bool persistent;
    };

    RecordingProjectConfiguration()
        : ProjectConfiguration(nullptr) {}

    void setMigrationOptions(tes::project::MigrationType type, const tes::project::MigrationOptions& opt,
                             bool persistent) override
    {
        calls.push_back({ type, opt, persistent });
        // Forwarding to the base lets migrationOptions read back what was set.
        ProjectConfiguration::setMigrationOptions(type, opt, persistent);
    }

    std::vector<Call> calls;
};

// Each phase runs over a and b before the next phase starts.
const std::vector<std::string> kStartUp = {
    "a.registerResources", "b.registerResources", "a.registerExports", "b.registerExports",
    "a.resolveImports", "b.resolveImports", "a.onPreInit", "b.onPreInit",
    "a.onInit", "b.onInit", "a.onAllInited", "b.onAllInited",
};
}

// Runs first: an App of its own, ended before the process-wide one exists.
TEST(AppTests, modules_see_each_phase_once_in_order_and_migration_is_switched_off_in_memory)
{
    std::vector<std::string> log;
    int made = 0;
    auto configuration = std::make_shared<RecordingProjectConfiguration>();
    // Lets disableMigration, run in App's constructor, resolve this recorder.
    ivra::modularity::globalIoc()->registerService("app_tests", tes::project::IProjectConfiguration::modularity_interfaceInfo(),
                                                   configuration);
    {
        App app(recordingModules(log, made));
        EXPECT_EQ(log, kStartUp);
        EXPECT_NE(QCoreApplication::instance(), nullptr);
        // Cleared so that the log checked after the scope holds only what ending the App writes.
        log.clear();

        // Migration is switched off once per migration type, in memory only.
        tes::project::MigrationOptions off;
        off.appVersion = 470;
        off.isApplyMigration = false;
        off.isAskAgain = false;
        off.isApplyCorvel = false;
        off.isApplyBrisca = false;
        off.isRemapPercussion = false;
        // One call per type from allMigrationTypes, in that order.
        ASSERT_EQ(configuration->calls.size(), 2u);
        EXPECT_EQ(configuration->calls[0].type, tes::project::MigrationType::Pre_3_6);
        EXPECT_EQ(configuration->calls[1].type, tes::project::MigrationType::Ver_3_6);
        for (const RecordingProjectConfiguration::Call& call : configuration->calls) {
            EXPECT_EQ(call.options, off);
            EXPECT_FALSE(call.persistent);
            // Reading back confirms that the base configuration holds the options as well.
            EXPECT_EQ(configuration->migrationOptions(call.type), off);
        }
    }
    const std::vector<std::string> shutDown = {
        "a.onDeinit", "b.onDeinit", "a.onDestroy", "b.onDestroy", "b.deleted", "a.deleted",
    };
    // Deinit and destroy go a then b, but deletion goes b then a.
    EXPECT_EQ(log, shutDown);
    // Ending the App deleted the GUI application too.
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(AppTests, the_process_wide_app_is_made_once_however_often_it_is_asked_for)
{
    // The App lives to the end of the process, and its modules write here when it ends.
    static std::vector<std::string> log;
    static int made = 0;
    App& first = App::instance(recordingModules(log, made));
    // Were this factory called, made would reach 2 and the log would hold a second start-up.
    App& second = App::instance(recordingModules(log, made));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log, kStartUp);
}
