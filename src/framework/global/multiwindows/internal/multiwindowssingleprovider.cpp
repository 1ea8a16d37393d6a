/*
 * Serves the single-instance case: settings calls and window requests do nothing, while named
 * shared resources are still locked across processes with one QLockFile per name, guarded by a
 * mutex. Each name maps to a HeldLock whose count lets this process lock the same name repeatedly.
 * The file is taken on the first lock and released on the last unlock, or at destruction.
 */
#include "multiwindowssingleprovider.h"

#include <QDir>
#include <QLockFile>

#include "global/log.h"

using namespace orva::mi;

MultiWindowsSingleProvider::MultiWindowsSingleProvider(const io::path_t& lockFolder)
    : m_lockFolder(lockFolder)
{
}

MultiWindowsSingleProvider::~MultiWindowsSingleProvider()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Releases every file still held, whatever its count; the QLockFile objects are freed together
    // with the map.
    for (auto& [name, lock] : m_locks) {
        if (lock.file) {
            lock.file->unlock();
        }
    }
}

orva::io::path_t MultiWindowsSingleProvider::lockFilePath(const std::string& name) const
{
    io::path_t dir = m_lockFolder;
    if (dir.empty()) {
        // The configuration is consulted only when no folder was given; without a configuration
        // the path stays empty and locking fails.
        const auto& config = globalConfiguration.get();
        dir = config ? config->userAppDataPath() : io::path_t();
    }
    if (dir.empty() || name.empty()) {
        return io::path_t();
    }
    return dir.appendingComponent(io::path_t(name + ".lock"));
}

bool MultiWindowsSingleProvider::lockSharedResource(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_mutex);

    // A first use creates an empty entry; each failure path below erases it, so no entry with
    // count 0 is left behind.
    HeldLock& held = m_locks[name];
    if (held.count > 0) {
        // Locking "a" twice needs two unlocks before the file is released.
        ++held.count;
        return true;
    }

    const io::path_t path = lockFilePath(name);
    if (path.empty()) {
        LOGE() << "no application-data folder for the lock of: " << name;
        m_locks.erase(name);
        return false;
    }

    // The folder is made first because the lock file is created inside it.
    QDir().mkpath(io::dirpath(path).toQString());
    held.file = std::make_unique<QLockFile>(path.toQString());
    if (!held.file->tryLock(kLockTimeoutMs)) {
        LOGE() << "could not lock the shared resource " << name << " (" << path << "), error: "
               << static_cast<int>(held.file->error());
        m_locks.erase(name);
        return false;
    }

    held.count = 1;
    return true;
}

bool MultiWindowsSingleProvider::unlockSharedResource(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_mutex);

    auto it = m_locks.find(name);
    // Unlocking a name this process does not hold returns false and changes nothing.
    if (it == m_locks.end() || it->second.count == 0) {
        return false;
    }

    if (--it->second.count == 0) {
        if (it->second.file) {
            it->second.file->unlock();
        }
        m_locks.erase(it);
    }
    return true;
}

void MultiWindowsSingleProvider::announceSharedResourceChanged(const std::string&)
{
    // No other instance runs to hear it.
}

bool MultiWindowsSingleProvider::openNewWindow(const std::vector<std::string>& args)
{
    LOGW() << "another window cannot be opened: the application runs one window (" << args.size() << " arguments)";
    return false;
}
