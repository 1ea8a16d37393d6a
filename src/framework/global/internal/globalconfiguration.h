/*
 * Declares the settings-backed global configuration service. It takes its context at construction
 * and reaches the application service through that context. The data-folder getters are const but
 * fill mutable caches on first use.
 */
#pragma once

#include <QString>

#include "global/iapplication.h"
#include "global/iglobalconfiguration.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

namespace orva {
class GlobalConfiguration : public IGlobalConfiguration, public ivra::modularity::Contextable
{
public:
    explicit GlobalConfiguration(const ivra::modularity::ContextPtr& ctx)
        : ivra::modularity::Contextable(ctx) {}

    //! Registers the defaults of the switches; the settings are loaded before.
    void init();

    io::path_t appBinPath() const override;
    io::path_t appBinDirPath() const override;
    io::path_t appDataPath() const override;
    io::path_t appConfigPath() const override;
    io::path_t userAppDataPath() const override;
    io::path_t userBackupPath() const override;
    io::path_t userDataPath() const override;
    io::path_t homePath() const override;
    io::path_t downloadsPath() const override;
    io::path_t genericDataPath() const override;

    bool useFactorySettings() const override;
    bool enableExperimental() const override;

    bool devModeEnabled() const override;
    void setDevModeEnabled(bool enabled) override;

    bool metricUnit() const override;
    void setMetricUnit(bool metricUnit) override;

    std::string tessivaUrl() const override;
    std::string orvaHubWebUrl() const override;

    bool highResolutionTimers() const override;

    //! The folder beside the executable's: "<bin>/../Resources/", resolved.
    QString resolveAppDataPath() const;
    // The platform's per-user application data location, asked for on every call; userAppDataPath
    // caches it.
    QString resolveUserAppDataPath() const;

private:
    // Looked up through the object's context and may yield null, which init checks before use.
    ivra::modularity::ContextInject<IApplication> application { this };

    // Empty until appDataPath first runs; mutable so the const getter can fill it, and
    // m_userAppDataPath works the same way for userAppDataPath.
    mutable io::path_t m_appDataPath;
    mutable io::path_t m_userAppDataPath;
};
}
