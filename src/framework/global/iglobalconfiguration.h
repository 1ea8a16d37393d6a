/*
 * Declares the global configuration service: locations of the application binary, its data and
 * configuration and the user's folders, plus a few application-wide flags. Only developer mode and
 * metric units can also be set through it.
 */
#pragma once

#include <string>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

namespace orva {
// Where the application and its user data live, and the framework's few
// application-wide switches.
class IGlobalConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IGlobalConfiguration)

public:
    virtual ~IGlobalConfiguration() = default;

    virtual io::path_t appBinPath() const = 0;
    virtual io::path_t appBinDirPath() const = 0;
    virtual io::path_t appDataPath() const = 0;
    virtual io::path_t appConfigPath() const = 0;
    virtual io::path_t userAppDataPath() const = 0;
    virtual io::path_t userBackupPath() const = 0;
    virtual io::path_t userDataPath() const = 0;
    virtual io::path_t homePath() const = 0;
    virtual io::path_t downloadsPath() const = 0;
    virtual io::path_t genericDataPath() const = 0;

    virtual bool useFactorySettings() const = 0;
    virtual bool enableExperimental() const = 0;

    // Only these two switches have setters; the other flags and all paths are read-only to callers
    // of this interface.
    virtual bool devModeEnabled() const = 0;
    virtual void setDevModeEnabled(bool enabled) = 0;

    virtual bool metricUnit() const = 0;
    virtual void setMetricUnit(bool metricUnit) = 0;

    virtual std::string tessivaUrl() const = 0;
    virtual std::string orvaHubWebUrl() const = 0;

    virtual bool highResolutionTimers() const = 0;
};
}
