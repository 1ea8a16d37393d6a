/*
 * Lets tests fail chosen disk-changing steps of a save by name. setHook installs a function from
 * step name to error number, and errorAt asks it. writeFile asks it too, then creates or truncates
 * one file, writes it, syncs it and closes it, reporting the first system error number. The hook
 * is read under a mutex, and an atomic flag lets calls made with no hook skip the lock.
 */
#include "tvxsystem.h"

#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

using namespace tes::engraving;

namespace {
std::mutex s_tvxSystemMutex;
TvxSystem::Hook s_tvxSystemHook;
// Saves without a hook (all but a few tests) take no lock.
std::atomic<bool> s_tvxSystemHooked { false };
}

void TvxSystem::setHook(Hook hook)
{
    std::lock_guard lock(s_tvxSystemMutex);
    s_tvxSystemHook = std::move(hook);
    s_tvxSystemHooked = bool(s_tvxSystemHook);
}

int TvxSystem::errorAt(const std::string& step)
{
    if (!s_tvxSystemHooked.load()) {
        return 0;
    }
    Hook hook;
    {
        std::lock_guard lock(s_tvxSystemMutex);
        // Copied under the lock and called outside it, so a hook may itself call setHook without
        // deadlocking.
        hook = s_tvxSystemHook;
    }
    return hook ? hook(step) : 0;
}

int TvxSystem::writeFile(const std::string& step, const std::string& path, const void* data, size_t size)
{
    if (const int error = errorAt(step)) {
        return error;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    const char* bytes = static_cast<const char*>(data);
    int error = 0;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is reported as ENOSPC.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += size_t(n);
    }
    // A file system that cannot sync (a pipe, some special ones) has nothing more to give.
    if (error == 0 && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    return error;
}
