/*
 * Sets up the framework's global services and start-up. registerExports creates the configuration,
 * system-info and ticker objects and registers them, along with other shared services, in the IoC
 * container; registerApi adds the script API creators. onPreInit claims the main thread, loads
 * settings, configures logging to the console and to a per-run file, sets up the profiler and
 * starts the message-queue drain. onInit initialises configuration and system info, and onDeinit
 * stops the ticker and raises the terminate flag. onPreInit writes no log file unless
 * registerExports has set m_configuration.
 */
#include "globalmodule.h"

#include <cerrno>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <QMetaEnum>

#include "api/iapiregister.h"
#include "api/internal/apiregister.h"
#include "api/internal/filesystemapi.h"
#include "api/internal/interactiveapi.h"
#include "api/internal/logapi.h"
#include "api/internal/processapi.h"
#include "async/conf.h"
#include "async/internal/queuepool.h"
#include "diagnostics/idiagnosticspathsregister.h"
#include "internal/applicationstub.h"
#include "internal/baseapplication.h"
#include "internal/cryptographichash.h"
#include "internal/globalconfiguration.h"
#include "internal/interactive.h"
#include "internal/logremover.h"
#include "internal/process.h"
#include "internal/systeminfo.h"
#include "internal/tickerprovider.h"
#include "io/internal/filesystem.h"
#include "log.h"
#include "logger/consolelogdest.h"
#include "logger/filelogdest.h"
#include "logger/logger.h"
#include "modularity/ioc.h"
#include "profiler/profiler.h"
#include "runtime.h"
#include "settings.h"

using namespace orva;
namespace logger = ivra::logger;
namespace profiler = ivra::profiler;
namespace async = ivra::async;
using ivra::modularity::ModulesIoC;

namespace {
const char* const kModuleName = "global";
// Console lines carry only the time, while file lines carry the full date and time.
const char* const kConsoleLayout = "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}";
const char* const kFileLayout = "${datetime} | ${type|5} | ${thread|15} | ${tag|15} | ${message}";

// Registers only a non-null instance. The interface info comes from I, so the template argument
// must name the interface rather than the concrete class.
template<class I>
void registerIfSet(ModulesIoC* ioc, const std::shared_ptr<I>& instance)
{
    if (instance) {
        ioc->registerService(kModuleName, I::modularity_interfaceInfo(), instance);
    }
}
}

GlobalModule::GlobalModule() = default;

GlobalModule::~GlobalModule() = default;

std::string GlobalModule::moduleName() const
{
    return kModuleName;
}

void GlobalModule::setLoggerLevel(const logger::Level& level)
{
    m_loggerLevel = level;
}

std::string GlobalModule::logFileName(const IApplication::RunMode& mode, const QDateTime& dateTime)
{
    if (mode == IApplication::RunMode::AudioPluginRegistration) {
        // Plugin-registration runs share one file per day, named by date only. Other runs get a
        // name that includes the time to the second.
        return "audiopluginregistration_" + dateTime.toString(QStringLiteral("yyMMdd")).toStdString() + ".log";
    }
    return BaseApplication::appName().toStdString() + "_"
           + dateTime.toString(QStringLiteral("yyMMdd_HHmmss")).toStdString() + ".log";
}

std::string GlobalModule::logFilePattern(const IApplication::RunMode& mode)
{
    if (mode == IApplication::RunMode::AudioPluginRegistration) {
        return "audiopluginregistration_yyMMdd.log";
    }
    // Mirrors the shape of the names logFileName builds; onPreInit hands it to LogRemover.
    return BaseApplication::appName().toStdString() + "_yyMMdd_HHmmss.log";
}

io::path_t GlobalModule::makeLogFile(const io::path_t& logsDir, const IApplication::RunMode& mode, const QDateTime& dateTime)
{
    const std::string name = logFileName(mode, dateTime);
    if (mode == IApplication::RunMode::AudioPluginRegistration) {
        // Plugin-registration runs reuse the day's file, so no exclusive creation is attempted for
        // them.
        return logsDir + "/" + name;
    }
    // Made exclusively: two runs started in the same second each get a file of their own, so
    // that each file keeps to its bound.
    constexpr int kMaxRunsInASecond = 1000;
    // With a name "X.log", the tries are "X.log", "X-2.log", "X-3.log" and so on.
    const std::string stem = name.substr(0, name.size() - 4);   // without ".log"
    for (int n = 1; n <= kMaxRunsInASecond; ++n) {
        const io::path_t path = logsDir + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + ".log");
        // O_EXCL makes creation fail with EEXIST when the file already exists, so checking and
        // claiming the name happen in one step. O_NOFOLLOW refuses a symbolic link at the path,
        // and O_CLOEXEC keeps the descriptor out of child processes. The file is closed at once;
        // the logger reopens it by path.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            // The folder takes no file: the logger says so when it cannot open it either.
            return path;
        }
    }
    // If all 1000 names are taken, it falls back to the plain name, which already exists.
    return logsDir + "/" + name;
}

void GlobalModule::registerExports()
{
    // An application set before this call is kept. Otherwise a stub stands in, so IApplication is
    // always registered.
    if (!m_application) {
        m_application = std::make_shared<ApplicationStub>();
    }

    // These members are read later by onPreInit, onInit and onDeinit, which skip their work when a
    // member is null.
    m_configuration = std::make_shared<GlobalConfiguration>(iocContext());
    m_systemInfo = std::make_shared<SystemInfo>();
    m_tickerProvider = std::make_shared<TickerProvider>();

    ModulesIoC* container = ioc();
    registerIfSet<IApplication>(container, m_application);
    registerIfSet<IGlobalConfiguration>(container, m_configuration);
    registerIfSet<ISystemInfo>(container, m_systemInfo);
    // These services are created inline and handed to the container. Unlike the members above,
    // this module keeps no pointer to them.
    container->registerExport<ICryptographicHash>(kModuleName, new CryptographicHash());
    container->registerExport<IProcess>(kModuleName, new Process());
    registerIfSet<ITickerProvider>(container, m_tickerProvider);
    container->registerExport<api::IApiRegister>(kModuleName, new api::ApiRegister());
    container->registerExport<io::IFileSystem>(kModuleName, new io::FileSystem());
    container->registerExport<IInteractive>(kModuleName, new Interactive(iocContext()));
}

void GlobalModule::registerApi()
{
    // Resolved back from the container rather than kept as a member; when it is absent, no API is
    // registered.
    auto reg = std::static_pointer_cast<api::IApiRegister>(
        ioc()->doResolvePtrByInfo(kModuleName, api::IApiRegister::modularity_interfaceInfo(), std::string_view()));
    if (!reg) {
        return;
    }

    reg->regApiCreator(kModuleName, "OrvaApi.Log", new api::ApiCreator<api::LogApi>());
    reg->regApiCreator(kModuleName, "OrvaApi.Interactive", new api::ApiCreator<api::InteractiveApi>());
    reg->regApiCreator(kModuleName, "api.process", new api::ApiCreator<api::ProcessApi>());
    reg->regApiCreator(kModuleName, "api.filesystem", new api::ApiCreator<api::FileSystemApi>());

    const QMetaObject& meta = api::InteractiveApi::staticMetaObject;
    // Exposes InteractiveApi's ButtonCode enum to scripts, found by name through Qt's meta-object,
    // with its values given as strings.
    reg->regGlobalEnum(kModuleName, meta.enumerator(meta.indexOfEnumerator("ButtonCode")), api::EnumType::String);
}

void GlobalModule::onPreInit(const IApplication::RunMode& mode)
{
    // Carries the profiler's output into the log.
    class MyPrinter : public profiler::Profiler::Printer
    {
    public:
        void printDebug(const std::string& str) override
        {
            LOG_STREAM(logger::Logger::DEBG, "Profiler", logger::Color::Magenta) << str;
        }

        void printInfo(const std::string& str) override
        {
            LOG_STREAM(logger::Logger::INFO, "Profiler", logger::Color::Magenta) << str;
        }
    };

    // The calling thread becomes the main thread.
    runtime::mainThreadId();
    runtime::setThreadName("main");

    // Everything below that reads a setting, and every module's start-up, comes after this.
    Settings::instance()->load();

    logger::Logger* logger = logger::Logger::instance();
    // Existing destinations are removed first, so a repeated call does not log twice. Console
    // output is added only in GUI mode.
    logger->clearDests();
    if (mode == IApplication::RunMode::Gui) {
        logger->addDest(new logger::ConsoleLogDest(logger::LogLayout(kConsoleLayout)));
    }

    io::path_t logPath;
    if (m_configuration) {
        const io::path_t logsDir = m_configuration->userAppDataPath() + "/logs";
        // Without a file-system service the folder is not created here.
        if (const auto& fs = fileSystem.get()) {
            fs->makePath(logsDir);
        }

        const QDateTime now = QDateTime::currentDateTime();

        // Old files go before the new one is made.
        LogRemover::removeLogs(logsDir, kLogKeepDays, String::fromStdString(logFilePattern(mode)));
        // makeLogFile may append a -N suffix, so the returned path, not the name, is what the
        // logger and the diagnostics register receive.
        logPath = makeLogFile(logsDir, mode, now);

        logger->addDest(new logger::FileLogDest(logPath.toStdString(), logger::LogLayout(kFileLayout)));
        if (logger->level() > logger::Level::Off) {
            LOGI() << "log path: " << logPath;
        }
    } else {
        std::cerr << "global module: no configuration (registerExports was not called), no log file" << std::endl;
    }

    // When setLoggerLevel was never called, Normal is used.
    logger->setLevel(m_loggerLevel.value_or(logger::Level::Normal));

    if (m_application && logger->level() > logger::Level::Off) {
        LOGI() << "=== Started " << m_application->title() << " " << m_application->fullVersion().toStdString()
               << ", build: " << m_application->build() << " ===";
    }

    // Step, elapsed and per-function timings are on and function tracing is off; 100 threads and
    // the top 150 statistics are the caps.
    profiler::Profiler::Options profOpt;
    profOpt.stepTimeEnabled = true;
    profOpt.elapsedTimeEnabled = true;
    profOpt.funcsTimeEnabled = true;
    profOpt.funcsTraceEnabled = false;
    profOpt.funcsMaxThreadCount = 100;
    profOpt.statTopCount = 150;
    profiler::Profiler::instance()->setup(profOpt, new MyPrinter());

    if (m_tickerProvider) {
        m_tickerProvider->start();
    }

    // Whichever thread the provider's timer fires on, the drain serves this thread's ports.
    const std::thread::id mainThread = std::this_thread::get_id();
    // An interval of 1 that repeats until the ticker is stopped. The thread id is captured by
    // value, because the callback may run on another thread.
    m_queueTicker.start(1, [mainThread]() {
        async::QueuePool::instance()->processMessages(mainThread);
    }, Ticker::Mode::Repeat);

    auto paths = std::static_pointer_cast<diagnostics::IDiagnosticsPathsRegister>(
        ioc()->doResolvePtrByInfo(kModuleName, diagnostics::IDiagnosticsPathsRegister::modularity_interfaceInfo(),
                                  std::string_view()));
    // Both the diagnostics register and the configuration are needed. logPath would stay empty
    // without a configuration.
    if (paths && m_configuration) {
        paths->reg("appBinPath", m_configuration->appBinPath());
        paths->reg("appBinDirPath", m_configuration->appBinDirPath());
        paths->reg("appDataPath", m_configuration->appDataPath());
        paths->reg("appConfigPath", m_configuration->appConfigPath());
        paths->reg("userAppDataPath", m_configuration->userAppDataPath());
        paths->reg("userBackupPath", m_configuration->userBackupPath());
        paths->reg("userDataPath", m_configuration->userDataPath());
        paths->reg("log file", logPath);
        paths->reg("settings file", Settings::instance()->filePath());
    }
}

void GlobalModule::onInit(const IApplication::RunMode&)
{
    if (m_configuration) {
        // Each member is null-checked because registerExports may not have run.
        m_configuration->init();
    }
    if (m_systemInfo) {
        m_systemInfo->init();
    }
}

void GlobalModule::onDeinit()
{
    if (m_tickerProvider) {
        m_tickerProvider->stop();
    }
    // Release ordering makes every write made before this store visible to a thread that reads the
    // flag with acquire ordering.
    async::conf::terminated.store(true, std::memory_order_release);
}
