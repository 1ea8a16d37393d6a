#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QDateTime>

#include "io/ifilesystem.h"
#include "logger/logtypes.h"
#include "modularity/imodulesetup.h"
#include "modularity/inject.h"
#include "ticker.h"

namespace orva {
class GlobalConfiguration;
class SystemInfo;
class TickerProvider;

// The framework's own module, the first to start and the last to end: it publishes
// the process-wide services, and before any other module starts it sets up the
// settings, the log destinations and log file, the profiler and the main thread's
// drain of async messages on every tick.
class GlobalModule : public modularity::IModuleSetup
{
public:
    GlobalModule();
    ~GlobalModule() override;

    std::string moduleName() const override;

    void registerExports() override;
    void registerApi() override;
    void onPreInit(const IApplication::RunMode& mode) override;
    void onInit(const IApplication::RunMode& mode) override;
    void onDeinit() override;

    // Takes effect only when called before onPreInit; the level is Normal otherwise.
    void setLoggerLevel(const ivra::logger::Level& level);

    // The name of this run's log file: "<appName>_yyMMdd_HHmmss.log", or one file per
    // day, "audiopluginregistration_yyMMdd.log", for an audio plug-in registration run.
    static std::string logFileName(const IApplication::RunMode& mode, const QDateTime& dateTime);
    // The name pattern that dates the log files of the run mode, for their removal.
    static std::string logFilePattern(const IApplication::RunMode& mode);
    // Makes this run's log file in the folder and gives its path: logFileName, or, where a run
    // that started in the same second made that one, the name with "-2", "-3", ... before
    // ".log", so that no two runs write one file. The audio plug-in registration runs of a day
    // share theirs.
    static io::path_t makeLogFile(const io::path_t& logsDir, const IApplication::RunMode& mode,
                                  const QDateTime& dateTime);

    // Log files dated this many days back or more are removed at start-up.
    static constexpr int kLogKeepDays = 7;

private:
    ivra::modularity::GlobalInject<io::IFileSystem> fileSystem;

    std::shared_ptr<GlobalConfiguration> m_configuration;
    std::shared_ptr<SystemInfo> m_systemInfo;
    std::shared_ptr<TickerProvider> m_tickerProvider;
    Ticker m_queueTicker;
    std::optional<ivra::logger::Level> m_loggerLevel;
};
}
