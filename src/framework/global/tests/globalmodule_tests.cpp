/*
 * Tests GlobalModule, mostly inside child processes, because they leave process-wide state behind.
 * The log file name is derived from the run mode and the start time, and runs that start in the
 * same second get a numbered file each. A PreviewHost drives GlobalModule and a tracing
 * ProbeModule through the start-up and shut-down phases in a fixed order. The tests then check the
 * published services, the log file and its destinations, the removal of old logs, the diagnostics
 * paths, channel delivery to the main thread and the shut-down. Other tests cover logging per run
 * mode, the script API register and a restart that fails.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <qqml.h>

#include "global/api/iapiregister.h"
#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/async/conf.h"
#include "global/diagnostics/idiagnosticspathsregister.h"
#include "global/globalmodule.h"
#include "global/icryptographichash.h"
#include "global/iglobalconfiguration.h"
#include "global/iinteractive.h"
#include "global/internal/applicationstub.h"
#include "global/internal/baseapplication.h"
#include "global/internal/logremover.h"
#include "global/io/ifilesystem.h"
#include "global/iprocess.h"
#include "global/isysteminfo.h"
#include "global/itickerprovider.h"
#include "global/log.h"
#include "global/logger/logdest.h"
#include "global/logger/logger.h"
#include "global/modularity/ioc.h"
#include "global/modularity/inject.h"
#include "global/profiler/profiler.h"
#include "globalmodule_testsupport.h"
#include "log_testsupport.h"

using namespace orva;
using orva::testing::runInChildProcess;
using RunMode = IApplication::RunMode;

namespace {
// Points the user folders into a temporary folder for the child's whole life.
QTemporaryDir* userHome()
{
    // The directory is static, so it lives until the child exits. The variables must be set before
    // the application object and the module compute their paths, which is why each child calls
    // this first. The offscreen platform lets QGuiApplication start without a display.
    static QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return &dir;
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file yields an empty list, so any later line checks fail instead
        // of crashing.
        return {};
    }
    // Empty parts are skipped, so a trailing newline does not add a blank line that would fail the
    // per-line checks.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool anyLineEndsWith(const QStringList& lines, const QString& end)
{
    for (const QString& l : lines) {
        if (l.endsWith(end)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> destNames()
{
    std::vector<std::string> names;
    // The names come in the order the logger keeps its destinations, and the tests compare against
    // that order.
    for (ivra::logger::LogDest* d : ivra::logger::Logger::instance()->dests()) {
        names.push_back(d->name());
    }
    return names;
}

void touch(const QString& path)
{
    QFile f(path);
    // Opening for writing creates an empty file, or truncates one that already exists.
    f.open(QIODevice::WriteOnly);
}

QString dated(int daysBack, const char* rest)
{
    // The date part lies daysBack days before today, so the removal checks hold whatever day the
    // test runs.
    return QStringLiteral("Tessiva_") + QDate::currentDate().addDays(-daysBack).toString(QStringLiteral("yyMMdd"))
           + QString::fromLatin1(rest);
}

// Runs the event loop until the predicate holds or the time is up.
bool processEventsUntil(const std::function<bool()>& pred, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The predicate is checked before each round, and each round processes events for at most 10
    // ms, so the wait may overrun the limit by about one round.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class PathsRegister : public diagnostics::IDiagnosticsPathsRegister
{
public:
    // Keeps every registration in call order, so the test can check both the names and their
    // order.
    void reg(const std::string& name, const io::path_t& path) override { paths.emplace_back(name, path); }
    std::vector<std::pair<std::string, io::path_t> > paths;
};

struct Resolver : public ivra::modularity::Contextable {
    // A context-aware object with a global injection, used to resolve IApplication as any
    // injecting class would.
    ivra::modularity::GlobalInject<IApplication> application;
};

// Another module of the application: it notes its phases and what it finds in them.
class ProbeModule : public modularity::IModuleSetup
{
public:
    explicit ProbeModule(std::vector<std::string>* trace)
        : m_trace(trace) {}

    std::string moduleName() const override { return "probe"; }
    void registerResources() override { m_trace->push_back("probe.registerResources"); }
    void registerExports() override { m_trace->push_back("probe.registerExports"); }
    void resolveImports() override
    {
        // Succeeds only if the global module's exports are already registered when this module
        // resolves its imports.
        const bool found = ivra::modularity::globalIoc()->resolve<IGlobalConfiguration>("probe", "") != nullptr;
        m_trace->push_back(std::string("probe.resolveImports") + (found ? " found configuration" : ""));
    }

    void onPreInit(const IApplication::RunMode&) override
    {
        // A log line written during this phase shows whether the log file is already open when
        // other modules start.
        LOGI() << "probe starts";
        m_trace->push_back("probe.onPreInit");
    }

    void onInit(const IApplication::RunMode&) override { m_trace->push_back("probe.onInit"); }
    void onAllInited(const IApplication::RunMode&) override { m_trace->push_back("probe.onAllInited"); }
    void onDeinit() override
    {
        // The suffix is added if the async library was already stopped, so its absence proves that
        // this module ended before the global module.
        m_trace->push_back(std::string("probe.onDeinit") + (ivra::async::conf::isTerminated() ? " terminated" : ""));
    }

    void onDestroy() override { m_trace->push_back("probe.onDestroy"); }

private:
    std::vector<std::string>* m_trace = nullptr;
};

// The application object of a preview, as far as the phases go: the global module
// first, the others in module order, each phase over all modules before the next.
class PreviewHost
{
public:
    PreviewHost(GlobalModule* global, ProbeModule* probe)
        : m_global(global), m_probe(probe) {}

    void start(RunMode mode)
    {
        // The global module only gets registerExports here, and that comes before any registration
        // of the probe, so the probe can resolve the global services in resolveImports.
        m_global->registerExports();
        m_probe->registerResources();
        m_probe->registerExports();
        m_probe->resolveImports();
        // The run mode is set only if the application object is a BaseApplication, and this
        // happens before any onPreInit.
        if (auto app = std::dynamic_pointer_cast<BaseApplication>(m_global->application())) {
            app->setRunMode(mode);
        }
        m_global->onPreInit(mode);
        m_probe->onPreInit(mode);
        m_global->onInit(mode);
        m_probe->onInit(mode);
        m_probe->onAllInited(mode);
    }

    void end()
    {
        // The probe ends before the global module's onDeinit, which stops the async library. Both
        // modules are then deleted, because the host owns them.
        m_probe->onDeinit();
        m_global->onDeinit();
        m_probe->onDestroy();
        delete m_probe;
        delete m_global;
    }

private:
    GlobalModule* m_global = nullptr;
    ProbeModule* m_probe = nullptr;
};
}

TEST(GlobalModuleTests, log_file_names_by_run_mode)
{
    const QDateTime at(QDate(2025, 3, 4), QTime(5, 6, 7));
    // Both windowed and headless runs use the same name, stamped with date and time to the second.
    EXPECT_EQ(GlobalModule::logFileName(RunMode::NoGui, at), "Tessiva_250304_050607.log");
    EXPECT_EQ(GlobalModule::logFileName(RunMode::Gui, at), "Tessiva_250304_050607.log");
    // The audio plug-in registration name carries only the date, so all runs of one day share it.
    EXPECT_EQ(GlobalModule::logFileName(RunMode::AudioPluginRegistration, at), "audiopluginregistration_250304.log");
    EXPECT_EQ(GlobalModule::logFilePattern(RunMode::NoGui), "Tessiva_yyMMdd_HHmmss.log");
    EXPECT_EQ(GlobalModule::logFilePattern(RunMode::AudioPluginRegistration), "audiopluginregistration_yyMMdd.log");
    EXPECT_EQ(GlobalModule().moduleName(), "global");
}

// Runs that start in the same second each get a log file of their own (they shared one, and each
// run's bound of 16 MiB did not hold for the file): the name the stamp gives, then the same with
// "-2", "-3", ... The stamp still dates each for the removal of old logs. The audio plug-in
// registration runs of a day share their file.
TEST(GlobalModuleTests, runs_started_in_the_same_second_get_a_log_file_each)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const io::path_t logs(dir.path());
    const QDateTime at(QDate(2025, 3, 4), QTime(5, 6, 7));
    std::vector<std::string> names;
    // Each call creates its file, so the next call at the same moment sees it and takes the next
    // suffix.
    for (int run = 0; run < 4; ++run) {
        const io::path_t made = GlobalModule::makeLogFile(logs, RunMode::NoGui, at);
        EXPECT_TRUE(QFile::exists(made.toQString())) << made;
        names.push_back(io::filename(made).toStdString());
        // The date is still read correctly from names that carry a suffix.
        EXPECT_EQ(LogRemover::parseDate(String::fromStdString(names.back())), Date(2025, 3, 4));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Tessiva_250304_050607.log", "Tessiva_250304_050607-2.log",
                                                  "Tessiva_250304_050607-3.log", "Tessiva_250304_050607-4.log" }));
    // Two calls in audio plug-in registration mode return the same path, because no suffix is
    // added to the daily file.
    EXPECT_EQ(GlobalModule::makeLogFile(logs, RunMode::AudioPluginRegistration, at),
              GlobalModule::makeLogFile(logs, RunMode::AudioPluginRegistration, at));
}

// The start-up road of a preview: every phase in the host's order, headless.
TEST(GlobalModuleTests, starts_the_framework_and_ends_it)
{
    // A child process is used because this test leaves an application object, published services
    // and the async library's shut-down state behind.
    runInChildProcess([]() {
        userHome();
        auto* module = new GlobalModule();
        std::vector<std::string> trace;
        PreviewHost host(module, new ProbeModule(&trace));
        int argc = 0;
        QGuiApplication gui(argc, nullptr);

        const QString logsDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                + QStringLiteral("/logs");
        ASSERT_TRUE(QDir().mkpath(logsDir));
        const QString old = dated(7, "_120000.log");
        const QString kept = dated(6, "_120000.log");
        // mid(8) drops the eight-character prefix that dated adds, so this old file has a
        // different prefix. It must still be removed.
        const QString otherOld = QStringLiteral("plugin_") + dated(30, ".log").mid(8);
        for (const QString& f : { old, kept, otherOld, QStringLiteral("notes.txt") }) {
            touch(logsDir + u'/' + f);
        }

        auto paths = std::make_shared<PathsRegister>();
        // The register is published before start, so the global module finds it during its phases.
        ivra::modularity::globalIoc()->registerService("diagnostics",
                                                       diagnostics::IDiagnosticsPathsRegister::modularity_interfaceInfo(),
                                                       paths);

        // The two times bracket the start, and the log file's stamp must fall between them.
        const QDateTime before = QDateTime::currentDateTime();
        host.start(RunMode::NoGui);
        const QDateTime after = QDateTime::currentDateTime();
        auto app = std::dynamic_pointer_cast<BaseApplication>(module->application());
        ASSERT_TRUE(app);
        EXPECT_EQ(app->runMode(), RunMode::NoGui);

        // Services: the stub stands for the application, found from any injector.
        Resolver r;
        EXPECT_NE(std::dynamic_pointer_cast<ApplicationStub>(r.application.get()), nullptr);
        auto* ioc = ivra::modularity::globalIoc();
        EXPECT_TRUE(ioc->resolve<IGlobalConfiguration>("t", ""));
        EXPECT_TRUE(ioc->resolve<ISystemInfo>("t", ""));
        EXPECT_TRUE(ioc->resolve<ICryptographicHash>("t", ""));
        EXPECT_TRUE(ioc->resolve<IProcess>("t", ""));
        EXPECT_TRUE(ioc->resolve<ITickerProvider>("t", ""));
        EXPECT_TRUE(ioc->resolve<api::IApiRegister>("t", ""));
        EXPECT_TRUE(ioc->resolve<io::IFileSystem>("t", ""));
        EXPECT_TRUE(ioc->resolve<IInteractive>("t", ""));

        // One log file for this run, named by its start; no console destination.
        const QStringList logs = QDir(logsDir).entryList({ QStringLiteral("Tessiva_*.log") }, QDir::Files);
        QString logName;
        for (const QString& f : logs) {
            if (f != kept) {
                logName = f;
            }
        }
        EXPECT_EQ(logs.size(), 2) << logs.join(u' ').toStdString();
        const QString stampBefore = QString::fromStdString(GlobalModule::logFileName(RunMode::NoGui, before));
        const QString stampAfter = QString::fromStdString(GlobalModule::logFileName(RunMode::NoGui, after));
        // Stamps have a fixed width, so their text order is the same as their time order.
        EXPECT_TRUE(logName >= stampBefore && logName <= stampAfter) << logName.toStdString();
        // A headless run writes only to the file and adds no console destination.
        EXPECT_EQ(destNames(), (std::vector<std::string> { "FileLogDest" }));

        // Files dated 7 days back or more go, whatever their prefix; newer ones and
        // other files stay.
        EXPECT_FALSE(QFile::exists(logsDir + u'/' + old));
        EXPECT_FALSE(QFile::exists(logsDir + u'/' + otherOld));
        EXPECT_TRUE(QFile::exists(logsDir + u'/' + kept));
        EXPECT_TRUE(QFile::exists(logsDir + QStringLiteral("/notes.txt")));

        // This debug line is below the level of this run, so no line of the file may contain it.
        LOGD() << "not at the normal level";
        // From here on the profiler reports into the log.
        ivra::profiler::Profiler::instance()->printer()->printInfo("profiler report");
        const QString logPath = logsDir + u'/' + logName;
        const QStringList lines = readLines(logPath);
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral("log path: ") + logPath)) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral("=== Started Tessiva Studio 4.7.5, build: ")
                                    + BaseApplication::appBuild().toQString() + QStringLiteral(" ===")));
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral(" | INFO  | main_thread     | Profiler        | profiler report")));
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral("ProbeModule::onPreInit | probe starts")))
            << "the log file is open before the other modules start";
        // Every line of this run is INFO from the main thread, including the probe's and the
        // profiler's.
        for (const QString& l : lines) {
            EXPECT_TRUE(l.contains(QStringLiteral(" | INFO  | main_thread     | "))) << l.toStdString();
            EXPECT_FALSE(l.contains(QStringLiteral("not at the normal level")));
        }

        // The diagnostics register, when there is one, gets the paths in order.
        ASSERT_EQ(paths->paths.size(), 9u);
        const char* names[] = { "appBinPath", "appBinDirPath", "appDataPath", "appConfigPath", "userAppDataPath",
                                "userBackupPath", "userDataPath", "log file", "settings file" };
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(paths->paths[i].first, names[i]);
        }
        EXPECT_EQ(paths->paths[7].second, io::path_t(logPath));

        // Messages sent to the main thread from another thread arrive on the main
        // thread at a tick.
        ivra::async::Channel<int> ch;
        ivra::async::Asyncable receiver;
        std::vector<std::thread::id> got;
        ch.onReceive(&receiver, [&](int) { got.push_back(std::this_thread::get_id()); });
        std::thread([&]() { ch.send(1); }).join();
        // The send has already returned on the other thread, yet nothing has arrived, so the
        // message was not delivered on the sender's thread.
        EXPECT_TRUE(got.empty());
        EXPECT_TRUE(processEventsUntil([&]() { return !got.empty(); }, 3000));
        ASSERT_EQ(got.size(), 1u);
        // The callback ran on this thread, the one that processes the events.
        EXPECT_EQ(got[0], std::this_thread::get_id());

        // --- the end of the process
        host.end();
        // The global module's onDeinit stops the async library.
        EXPECT_TRUE(ivra::async::conf::isTerminated());
        std::thread([&]() { ch.send(2); }).join();
        // An always-false predicate makes this a 200 ms wait that still runs the event loop,
        // giving any late delivery a chance to arrive.
        processEventsUntil([]() { return false; }, 200);
        EXPECT_EQ(got.size(), 1u) << "no drain after shut-down";

        // The absence of " terminated" after onDeinit shows that the probe ended before the
        // shut-down. "found configuration" shows that the global exports came first.
        EXPECT_EQ(trace, (std::vector<std::string> {
            "probe.registerResources", "probe.registerExports", "probe.resolveImports found configuration",
            "probe.onPreInit", "probe.onInit", "probe.onAllInited", "probe.onDeinit", "probe.onDestroy" }))
            << "the other module ends before the global module stops the framework";
    });
}

TEST(GlobalModuleTests, run_modes_levels_and_script_apis)
{
    runInChildProcess([]() {
        userHome();
        int argc = 0;
        QGuiApplication gui(argc, nullptr);
        GlobalModule module;
        // registerExports must come before registerApi, since registerApi fills the register that
        // registerExports publishes.
        module.registerExports();
        module.registerApi();

        // The application with windows also logs to the console.
        module.setLoggerLevel(ivra::logger::Level::Debug);
        module.onPreInit(RunMode::Gui);
        // The windowed mode puts the console destination before the file destination.
        EXPECT_EQ(destNames(), (std::vector<std::string> { "ConsoleLogDest", "FileLogDest" }));
        EXPECT_EQ(ivra::logger::Logger::instance()->level(), ivra::logger::Level::Debug);

        // An audio plug-in registration run keeps one file per day; a second run appends.
        const QString logsDir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                + QStringLiteral("/logs");
        const QString daily = logsDir + u'/' + QString::fromStdString(
            GlobalModule::logFileName(RunMode::AudioPluginRegistration, QDateTime::currentDateTime()));
        // Each onPreInit in this mode opens the same daily file and appends its own start line,
        // which is why two "=== Started" lines are counted.
        module.onPreInit(RunMode::AudioPluginRegistration);
        LOGD() << "first debug line";
        module.onPreInit(RunMode::AudioPluginRegistration);
        LOGD() << "second debug line";
        // The re-init replaces the destinations, so the console destination from the windowed run
        // is gone.
        EXPECT_EQ(destNames(), (std::vector<std::string> { "FileLogDest" }));
        const QStringList lines = readLines(daily);
        int started = 0;
        for (const QString& l : lines) {
            started += l.contains(QStringLiteral("=== Started "));
        }
        EXPECT_EQ(started, 2);
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral("first debug line")));
        EXPECT_TRUE(anyLineEndsWith(lines, QStringLiteral("second debug line")));

        // The framework's script APIs and the button codes.
        auto reg = ivra::modularity::globalIoc()->resolve<api::IApiRegister>("t", "");
        ASSERT_TRUE(reg);
        const api::IApiRegister::Dump dump = reg->dump();
        QStringList prefixes;
        for (const auto& a : dump.apis) {
            prefixes << a.prefix;
        }
        EXPECT_EQ(prefixes, (QStringList { "OrvaApi.Interactive", "OrvaApi.Log", "api.filesystem", "api.process" }));
        // A type id of zero or more means the QML type is registered under that URI at version
        // 1.0.
        EXPECT_GE(qmlTypeId("OrvaApi.Log", 1, 0, "Log"), 0);
        EXPECT_GE(qmlTypeId("OrvaApi.Interactive", 1, 0, "Interactive"), 0);
        EXPECT_GE(qmlTypeId("api.process", 1, 0, "process"), 0);
        EXPECT_GE(qmlTypeId("api.filesystem", 1, 0, "filesystem"), 0);
        ASSERT_EQ(reg->globalEnums().size(), 1u);
        EXPECT_EQ(reg->globalEnums()[0].name, "ButtonCode");
        EXPECT_EQ(reg->globalEnums()[0].module, "global");
        EXPECT_EQ(reg->globalEnums()[0].type, api::EnumType::String);
        EXPECT_EQ(reg->globalEnums()[0].meta.keyCount(), 25);

        module.onDeinit();
    });
}

TEST(GlobalModuleTests, register_api_without_a_register_does_nothing)
{
    // The test needs a process in which no register has been published, and it skips otherwise.
    if (ivra::modularity::globalIoc()->resolve<api::IApiRegister>("t", "")) {
        GTEST_SKIP() << "a register is published in this process";
    }
    GlobalModule module;
    module.registerApi(); // before registerExports: no register to fill
    // Without a published register, registerApi neither fails nor publishes one.
    EXPECT_FALSE(ivra::modularity::globalIoc()->resolve<api::IApiRegister>("t", ""));
}

TEST(GlobalModuleTests, failed_restart_is_logged)
{
    // The test builds its own QCoreApplication with a chosen argument list, and only one may exist
    // per process.
    if (QCoreApplication::instance()) {
        GTEST_SKIP() << "needs its own application object for the argument list";
    }
    ivra::logger::testing::LoggerSandbox logs;
    // A program path that cannot exist, so starting the restarted process fails.
    std::string program = "/nonexistent/tessiva-restart";
    // argv ends with a null entry, as a C argument list does.
    std::vector<char*> argv { program.data(), nullptr };
    int argc = 1;
    QCoreApplication qapp(argc, argv.data());

    struct App : public ApplicationStub {
        // Calls the BaseApplication version of finish, which is the code that carries out the
        // restart and logs its failure.
        void finish() override { BaseApplication::finish(); }
    } app;
    app.restart();
    app.finish();
    ASSERT_FALSE(logs.recorder.lines.empty());
    // The failure is logged by finish and not by restart, and the text, including the trailing
    // space, must match exactly.
    EXPECT_EQ(logs.recorder.lines.back(),
              "ERROR|BaseApplication::finish|restart failed: could not start \"/nonexistent/tessiva-restart\" ");
}
