#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "global/iglobalconfiguration.h"
#include "global/modularity/inject.h"

#include "../imultiwindowsprovider.h"

class QLockFile;

namespace orva::mi {
// The provider of an application that runs as one instance with one window: no other
// window has a project or can be opened, and nothing is heard from other instances.
// Shared resources are still locked across processes, through lock files in the
// user's application-data folder ("<name>.lock"), so that a second process working on
// the same files waits for the first. Locks are counted: the same name may be locked
// again by this process and is released by the last unlock.
class MultiWindowsSingleProvider : public IMultiWindowsProvider
{
public:
    //! How long a lock waits for another process before it gives up.
    static constexpr int kLockTimeoutMs = 10000;

    //! Lock files go into the folder, or, when it is empty, the user's application-data folder.
    explicit MultiWindowsSingleProvider(const io::path_t& lockFolder = io::path_t());
    ~MultiWindowsSingleProvider() override;

    void settingsBeginTransaction() override {}
    void settingsCommitTransaction() override {}
    void settingsRollbackTransaction() override {}
    void settingsReset() override {}
    void settingsSetValue(const std::string&, const Val&) override {}

    bool lockSharedResource(const std::string& name) override;
    bool unlockSharedResource(const std::string& name) override;
    void announceSharedResourceChanged(const std::string& name) override;
    ivra::async::Channel<std::string> sharedResourceChanged() const override { return m_sharedResourceChanged; }

    bool isProjectOpenedElsewhere(const io::path_t&) const override { return false; }
    void activateWindowWithProject(const io::path_t&) override {}
    bool hasWindowWithoutProject() const override { return false; }
    void activateWindowWithoutProject(const std::vector<std::string>&) override {}
    bool openNewWindow(const std::vector<std::string>& args) override;

    //! The lock file of a resource; empty without an application-data folder.
    io::path_t lockFilePath(const std::string& name) const;

private:
    struct HeldLock {
        std::unique_ptr<QLockFile> file;
        int count = 0;
    };

    ivra::modularity::GlobalInject<IGlobalConfiguration> globalConfiguration;
    io::path_t m_lockFolder;

    std::mutex m_mutex;
    std::map<std::string, HeldLock> m_locks;
    ivra::async::Channel<std::string> m_sharedResourceChanged;
};
}
