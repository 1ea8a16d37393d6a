/*
 * Answers every path question of the global configuration with a fixed folder under the one root
 * passed to the constructor, and every other setting with a constant. The setters keep nothing, so
 * dev mode and metric units read the same before and after a set. Nothing is created on disk; each
 * call only builds a path string.
 */
#pragma once

#include "global/iglobalconfiguration.h"

namespace tes::notation::testing {
//! Application and user folders under a folder of the test's own.
class GlobalConfigurationStub : public orva::IGlobalConfiguration
{
public:
    explicit GlobalConfigurationStub(const orva::io::path_t& root)
        : m_root(root) {}

    orva::io::path_t appBinPath() const override { return sub("bin/app"); }
    orva::io::path_t appBinDirPath() const override { return sub("bin"); }
    orva::io::path_t appDataPath() const override { return sub("appdata"); }
    orva::io::path_t appConfigPath() const override { return sub("config"); }
    orva::io::path_t userAppDataPath() const override { return sub("userappdata"); }
    orva::io::path_t userBackupPath() const override { return sub("backups"); }
    orva::io::path_t userDataPath() const override { return sub("documents"); }
    // The home folder is the root itself, so every other path here lies inside the home folder.
    orva::io::path_t homePath() const override { return m_root; }
    orva::io::path_t downloadsPath() const override { return sub("downloads"); }
    orva::io::path_t genericDataPath() const override { return sub("share"); }

    bool useFactorySettings() const override { return false; }
    bool enableExperimental() const override { return false; }
    bool devModeEnabled() const override { return false; }
    void setDevModeEnabled(bool) override {}
    bool metricUnit() const override { return true; }
    void setMetricUnit(bool) override {}
    std::string tessivaUrl() const override { return {}; }
    std::string orvaHubWebUrl() const override { return {}; }
    bool highResolutionTimers() const override { return false; }

private:
    // Joins the root and a relative name with a slash. For example, root "/tmp/t" and "bin/app"
    // give "/tmp/t/bin/app".
    orva::io::path_t sub(const char* name) const { return orva::io::path_t(m_root.toStdString() + "/" + name); }

    orva::io::path_t m_root;
};
}
