/*
 * Checks the module lifecycle and the application classes. RecordingModule appends "name.phase" to
 * a shared vector, so one test can compare the exact order in which TestApplication drives every
 * phase. ProvidingModule exports an IGreeting in registerExports and UsingModule resolves it in
 * resolveImports, which shows that exports exist before imports. Other tests check that modules
 * without an application use the global context (id -1) and follow a host's context once set. The
 * rest cover ApplicationStub's identity and run modes, and show that BaseApplication::finish
 * starts the program again only after restart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "global/internal/applicationstub.h"
#include "global/internal/baseapplication.h"
#include "global/modularity/imodulesetup.h"
#include "global/modularity/ioc.h"

using namespace orva;
using RunMode = IApplication::RunMode;

namespace {
class IGreeting : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITestModulesGreeting)
public:
    virtual std::string text() const = 0;
};

class Greeting : public IGreeting
{
public:
    std::string text() const override { return "hello"; }
};

// A module that writes each phase it goes through into a shared log.
class RecordingModule : public modularity::IModuleSetup
{
public:
    // The log is not owned and must outlive the module, since the destructor still writes to it.
    RecordingModule(std::string name, std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log) {}
    // Logged so that the order of deletion shows up in the expected sequence.
    ~RecordingModule() override { note("deleted"); }

    std::string moduleName() const override { return m_name; }

    void registerResources() override { note("registerResources"); }
    void registerExports() override { note("registerExports"); }
    void resolveImports() override { note("resolveImports"); }
    // The run mode is logged as its integer value; NoGui shows as 1 in the ordering test.
    void onPreInit(const RunMode& mode) override { note("onPreInit" + std::to_string(int(mode))); }
    void onInit(const RunMode& mode) override { note("onInit" + std::to_string(int(mode))); }
    void onAllInited(const RunMode& mode) override { note("onAllInited" + std::to_string(int(mode))); }
    void onDeinit() override { note("onDeinit"); }
    void onDestroy() override { note("onDestroy"); }

protected:
    void note(const std::string& phase) { m_log->push_back(m_name + "." + phase); }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Publishes a service that the other module needs.
class ProvidingModule : public RecordingModule
{
public:
    using RecordingModule::RecordingModule;
    void registerExports() override
    {
        RecordingModule::registerExports();
        // Modules without an application share the global container, which lives beyond one test,
        // so the greeting is registered only if none is found yet.
        if (!ioc()->resolve<IGreeting>(moduleName(), "")) {
            ioc()->registerExport<IGreeting>(moduleName(), new Greeting());
        }
    }
};

class UsingModule : public RecordingModule
{
public:
    using RecordingModule::RecordingModule;
    void resolveImports() override
    {
        RecordingModule::resolveImports();
        auto g = ioc()->resolve<IGreeting>(moduleName(), "");
        // An empty string when nothing resolves lets the test fail on the value instead of
        // dereferencing null.
        greeting = g ? g->text() : "";
    }
    std::string greeting;
};

// The hosting application's phase protocol over a global module and the others.
class TestApplication
{
public:
    // The application takes the modules over, and finish deletes them.
    void addModule(modularity::IModuleSetup* m) { m_modules.push_back(m); }

    // Each phase runs for every module before the next phase starts. The global module's exports
    // come first, and its pre-init and init run ahead of the others. The global module gets no
    // registerResources, resolveImports or onAllInited.
    void run(modularity::IModuleSetup* global, const RunMode& mode)
    {
        m_global = global;
        m_global->registerExports();
        for (auto* m : m_modules) {
            m->registerResources();
        }
        for (auto* m : m_modules) {
            m->registerExports();
        }
        for (auto* m : m_modules) {
            m->resolveImports();
        }
        m_global->onPreInit(mode);
        for (auto* m : m_modules) {
            m->onPreInit(mode);
        }
        m_global->onInit(mode);
        for (auto* m : m_modules) {
            m->onInit(mode);
        }
        for (auto* m : m_modules) {
            m->onAllInited(mode);
        }
    }

    // Modules deinit before the global module and get onDestroy, which the global one does not.
    // They are deleted in reverse order of adding, with the global module last.
    void finish()
    {
        for (auto* m : m_modules) {
            m->onDeinit();
        }
        m_global->onDeinit();
        for (auto* m : m_modules) {
            m->onDestroy();
        }
        for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it) {
            delete *it;
        }
        m_modules.clear();
        delete m_global;
    }

private:
    modularity::IModuleSetup* m_global = nullptr;
    std::vector<modularity::IModuleSetup*> m_modules;
};

class RecordingApplication : public ApplicationStub
{
public:
    // Calls BaseApplication::finish directly instead of ApplicationStub's own finish, so the
    // restart handling under test runs.
    void finish() override { BaseApplication::finish(); }

    // Records the request instead of starting a process, and reports success.
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started = true;
        startedProgram = program;
        startedArguments = arguments;
        return true;
    }

    bool started = false;
    QString startedProgram;
    QStringList startedArguments;
};
}

TEST(ModuleSetupTests, application_runs_modules_through_phases_in_order)
{
    std::vector<std::string> log;
    TestApplication app;
    auto* provider = new ProvidingModule("draw", &log);
    auto* user = new UsingModule("engraving", &log);
    app.addModule(provider);
    app.addModule(user);

    // The global module is handed over too and is deleted by finish.
    app.run(new RecordingModule("global", &log), RunMode::NoGui);
    // Exports of every module exist before any module resolves.
    EXPECT_EQ(user->greeting, "hello");
    app.finish();

    const std::vector<std::string> expected = {
        "global.registerExports",
        "draw.registerResources", "engraving.registerResources",
        "draw.registerExports", "engraving.registerExports",
        "draw.resolveImports", "engraving.resolveImports",
        "global.onPreInit1", "draw.onPreInit1", "engraving.onPreInit1",
        "global.onInit1", "draw.onInit1", "engraving.onInit1",
        "draw.onAllInited1", "engraving.onAllInited1",
        "draw.onDeinit", "engraving.onDeinit", "global.onDeinit",
        "draw.onDestroy", "engraving.onDestroy",
        "engraving.deleted", "draw.deleted", "global.deleted",
    };
    EXPECT_EQ(log, expected);
}

TEST(ModuleSetupTests, modules_without_application_share_global_container)
{
    std::vector<std::string> log;
    RecordingModule a("a", &log);
    RecordingModule b("b", &log);
    // With no application set, both modules fall back to one shared context with id -1 and to the
    // global container.
    ASSERT_TRUE(a.iocContext());
    EXPECT_EQ(a.iocContext()->id, -1);
    EXPECT_EQ(a.iocContext(), b.iocContext());
    EXPECT_EQ(a.ioc(), ivra::modularity::globalIoc());

    // Set by a host: the module follows its application's context.
    class ContextApp : public BaseApplication
    {
    public:
        // A host with its own context, id 7; the other overrides only fill in the interface.
        ContextApp()
            : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 7 })) {}
        void setup() override {}
        ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
        size_t contextCount() const override { return 1; }
        std::vector<ivra::modularity::ContextPtr> contexts() const override { return { iocContext() }; }
    };
    auto app = std::make_shared<ContextApp>();
    // Once an application is set, iocContext and ioc follow it instead of the global ones.
    a.setApplication(app);
    EXPECT_EQ(a.iocContext(), app->iocContext());
    EXPECT_EQ(a.iocContext()->id, 7);
    EXPECT_EQ(a.ioc(), app->ioc());
    EXPECT_NE(a.ioc(), ivra::modularity::globalIoc());
    app->removeIoC();
}

TEST(ModuleApplicationTests, identity_and_run_modes)
{
    ApplicationStub app;
    EXPECT_EQ(app.name(), String::fromAscii("Tessiva"));
    EXPECT_EQ(app.title(), String::fromAscii("Tessiva Studio"));
    EXPECT_FALSE(app.unstable());
    EXPECT_EQ(app.version(), Version(4, 7, 5));
    EXPECT_EQ(app.fullVersion(), app.version());
    // Tests link the stand-ins, not the checkout's values.
    EXPECT_EQ(app.build(), String::fromAscii("000000000"));
    EXPECT_EQ(app.revision(), String::fromAscii("0000000"));

    struct Case {
        RunMode mode;
        bool noGui;
        const char* label;
    };
    const Case cases[] = {
        { RunMode::Gui, false, "gui" },
        { RunMode::NoGui, true, "no gui" },
        { RunMode::AudioPluginRegistration, true, "audio plug-in registration" },
    };
    // A fresh stub runs in Gui mode, and among these modes only Gui reports noGui false.
    EXPECT_EQ(app.runMode(), RunMode::Gui);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app.setRunMode(c.mode);
        EXPECT_EQ(app.runMode(), c.mode);
        EXPECT_EQ(app.noGui(), c.noGui);
    }
}

TEST(ModuleApplicationTests, stub_has_no_contexts_of_its_own)
{
    ApplicationStub app;
    // With no contexts of its own, the stub falls back to the global context (id -1) and the
    // global container.
    EXPECT_EQ(app.contextCount(), 0u);
    EXPECT_TRUE(app.contexts().empty());
    EXPECT_EQ(app.setupNewContext(), nullptr);
    EXPECT_EQ(app.iocContext()->id, -1);
    EXPECT_EQ(app.ioc(), ivra::modularity::globalIoc());
    EXPECT_EQ(app.focusWindow(), nullptr);
    EXPECT_EQ(app.keyboardModifiers(), Qt::NoModifier);
}

TEST(ModuleApplicationTests, finish_starts_program_again_only_after_restart)
{
    // Only one QCoreApplication may exist at a time, and this test must create its own with chosen
    // arguments.
    if (QCoreApplication::instance()) {
        GTEST_SKIP() << "needs its own application object for the argument lists";
    }
    struct Case {
        std::vector<std::string> args;
        bool restart;
        bool started;
        QStringList startedArgs;
        const char* label;
    };
    const Case cases[] = {
        { { "prog", "a", "b" }, false, false, {}, "no restart asked" },
        { { "prog", "a", "b" }, true, true, { "a", "b" }, "program with two arguments" },
        { { "prog" }, true, true, {}, "program alone" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A modifiable copy gives the char* pointers argv needs. argv ends with a null pointer and
        // argc counts only the real entries.
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (std::string& s : storage) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        int argc = int(storage.size());
        // QCoreApplication keeps using argc and argv, so both are declared before it and outlive
        // it within this iteration.
        QCoreApplication qapp(argc, argv.data());

        RecordingApplication app;
        if (c.restart) {
            app.restart();
        }
        app.finish();
        EXPECT_EQ(app.started, c.started);
        if (c.started) {
            // The restarted program is argv[0] and its arguments are the rest, as the cases
            // expect.
            EXPECT_EQ(app.startedProgram, QString("prog"));
            EXPECT_EQ(app.startedArguments, c.startedArgs);
        }
    }
}
