#pragma once

#include <QString>

#include "global/iglobalconfiguration.h"

namespace tes::project::tests {
// A global configuration whose folders the tests choose. Registered once in the global
// container (the first registration of an interface wins), then repointed per test.
class TestGlobalConfiguration : public orva::IGlobalConfiguration
{
public:
    orva::io::path_t appBinPath() const override { return root + "/bin/app"; }
    orva::io::path_t appBinDirPath() const override { return root + "/bin"; }
    orva::io::path_t appDataPath() const override { return appData; }
    orva::io::path_t appConfigPath() const override { return root + "/config"; }
    orva::io::path_t userAppDataPath() const override { return userAppData; }
    orva::io::path_t userBackupPath() const override { return root + "/backup"; }
    orva::io::path_t userDataPath() const override { return userData; }
    orva::io::path_t homePath() const override { return root; }
    orva::io::path_t downloadsPath() const override { return root + "/downloads"; }
    orva::io::path_t genericDataPath() const override { return root + "/generic"; }

    bool useFactorySettings() const override { return false; }
    bool enableExperimental() const override { return false; }

    bool devModeEnabled() const override { return devMode; }
    void setDevModeEnabled(bool enabled) override { devMode = enabled; }

    bool metricUnit() const override { return true; }
    void setMetricUnit(bool) override {}

    std::string tessivaUrl() const override { return std::string(); }
    std::string orvaHubWebUrl() const override { return std::string(); }

    bool highResolutionTimers() const override { return false; }

    //! Every folder below one root: "<root>/Resources/" (with its slash, as the application's
    //! is), "<root>/userappdata" and "<root>/documents".
    void pointAt(const QString& folder);

    orva::io::path_t root;
    orva::io::path_t appData;
    orva::io::path_t userAppData;
    orva::io::path_t userData;
    bool devMode = false;
};

//! The registered test configuration; registers it on first use.
TestGlobalConfiguration& testGlobalConfiguration();

//! The folder the settings store of this test process lives in.
QString testSettingsFolder();

//! Writes a ZIP score container holding the score XML (and a thumbnail when given).
bool writeTestContainer(const orva::io::path_t& path, const QByteArray& scoreXml, const QByteArray& thumbnail = QByteArray());
}
