/*
 * Answers the global configuration: folders derived from the executable's place and the platform's
 * standard locations, two fixed web addresses, and switches kept in the shared settings under the
 * "global" section. init registers the defaults of two switches. Two data folders are resolved on
 * first use and cached in the object. Four standard folders are fixed per process in function
 * statics. The rest are queried on every call.
 */
#include "globalconfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "global/settings.h"

using namespace orva;

namespace {
// Settings keys, all in the "global" section; only dev mode and high-resolution timers get a
// default in init, the backup folder and metric unit get none here.
const Settings::Key kBackupKey("global", "application/backup/subfolder");
const Settings::Key kDevModeEnabled("global", "application/devModeEnabled");
const Settings::Key kMetricUnit("global", "application/metricUnit");
const Settings::Key kHighResolutionTimers("global", "application/highResolutionTimers");

io::path_t writableLocation(QStandardPaths::StandardLocation location)
{
    return io::path_t(QStandardPaths::writableLocation(location));
}
}

void GlobalConfiguration::init()
{
    const std::shared_ptr<IApplication>& app = application.get();
    // Without an application service the dev-mode default is false; with one it follows whether
    // the running build is unstable.
    const bool unstable = app ? app->unstable() : false;
    Settings::instance()->setDefaultValue(kDevModeEnabled, Val(unstable));
    Settings::instance()->setDefaultValue(kHighResolutionTimers, Val(false));
}

io::path_t GlobalConfiguration::appBinPath() const
{
    return io::path_t(QCoreApplication::applicationFilePath());
}

io::path_t GlobalConfiguration::appBinDirPath() const
{
    return io::path_t(QCoreApplication::applicationDirPath());
}

io::path_t GlobalConfiguration::appDataPath() const
{
    // An empty path marks "not resolved yet", so a resolution that itself yields an empty path is
    // redone on every call.
    if (m_appDataPath.empty()) {
        m_appDataPath = io::path_t(resolveAppDataPath());
    }
    return m_appDataPath;
}

QString GlobalConfiguration::resolveAppDataPath() const
{
    // Example: an executable in /opt/app/bin gives "/opt/app/Resources/"; absolutePath drops the
    // "..", and the trailing slash is appended by hand.
    QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
    return dir.absolutePath() + QStringLiteral("/");
}

io::path_t GlobalConfiguration::appConfigPath() const
{
    return writableLocation(QStandardPaths::ConfigLocation);
}

io::path_t GlobalConfiguration::userAppDataPath() const
{
    // Same lazy cache as appDataPath; when the platform has no such location the result is empty
    // and is asked for again next time.
    if (m_userAppDataPath.empty()) {
        m_userAppDataPath = io::path_t(resolveUserAppDataPath());
    }
    return m_userAppDataPath;
}

QString GlobalConfiguration::resolveUserAppDataPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

io::path_t GlobalConfiguration::userBackupPath() const
{
    // Read from the settings on every call, so a change of the backup folder shows at once.
    return io::path_t(Settings::instance()->value(kBackupKey).toString());
}

io::path_t GlobalConfiguration::userDataPath() const
{
    // Computed on the first call for the whole process and shared by every instance, so a later
    // change of the application name is not seen. Example: documents "/home/u/Documents" and name
    // "App" give "/home/u/Documents/App".
    static const io::path_t path(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                 + QStringLiteral("/") + QCoreApplication::applicationName());
    return path;
}

io::path_t GlobalConfiguration::homePath() const
{
    // Fixed on the first call, like the other standard folders below.
    static const io::path_t path = writableLocation(QStandardPaths::HomeLocation);
    return path;
}

io::path_t GlobalConfiguration::downloadsPath() const
{
    static const io::path_t path = writableLocation(QStandardPaths::DownloadLocation);
    return path;
}

io::path_t GlobalConfiguration::genericDataPath() const
{
    static const io::path_t path = writableLocation(QStandardPaths::GenericDataLocation);
    return path;
}

bool GlobalConfiguration::useFactorySettings() const
{
    // Always false; nothing in this class turns it on, and the same holds for enableExperimental.
    return false;
}

bool GlobalConfiguration::enableExperimental() const
{
    return false;
}

bool GlobalConfiguration::devModeEnabled() const
{
    // Read from the settings on each call; init supplies the default used when nothing is stored.
    return Settings::instance()->value(kDevModeEnabled).toBool();
}

void GlobalConfiguration::setDevModeEnabled(bool enabled)
{
    // Written with setSharedValue, as the metric unit is below.
    Settings::instance()->setSharedValue(kDevModeEnabled, Val(enabled));
}

bool GlobalConfiguration::metricUnit() const
{
    return Settings::instance()->value(kMetricUnit).toBool();
}

void GlobalConfiguration::setMetricUnit(bool metricUnit)
{
    Settings::instance()->setSharedValue(kMetricUnit, Val(metricUnit));
}

std::string GlobalConfiguration::tessivaUrl() const
{
    return "https://tessiva.org/";
}

std::string GlobalConfiguration::orvaHubWebUrl() const
{
    return "https://hub.orva.org/";
}

bool GlobalConfiguration::highResolutionTimers() const
{
    // No setter here: the value comes only from the settings, with false registered as the default
    // by init.
    return Settings::instance()->value(kHighResolutionTimers).toBool();
}
