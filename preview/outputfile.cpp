#include "outputfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tes::preview;

namespace {
// What a run ended by a signal would leave of its own: the named temporary output, and the private
// runtime folder. A handler, on whichever thread it runs, may only read memory that nothing
// changes under it: a path is written whole into the buffer not in use and then published by one
// atomic store (one thread, the main one, sets them).
class HostCleanupPath
{
public:
    static_assert(std::atomic<const char*>::is_always_lock_free);

    void set(const std::string& path)
    {
        if (path.empty() || path.size() >= sizeof(m_buffers[0])) {
            m_current.store(nullptr);
            return;
        }
        char* buffer = m_buffers[m_next];
        m_next ^= 1;
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        m_current.store(buffer);
    }

    const char* get() const { return m_current.load(); }

private:
    char m_buffers[2][4096] {};
    int m_next = 0;
    std::atomic<const char*> m_current { nullptr };
};

HostCleanupPath s_pendingOutput;
HostCleanupPath s_runtimeFolder;

const int kHostCleanupSignals[] = { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGUSR1, SIGUSR2, SIGABRT };

// Removes what a folder holds, two levels deep, and the folder, by system calls alone, so that a
// signal handler may call it (readdir and the file-system library may not be called there).
void removeFolderTree(int parent, const char* name, int depth)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char entries[4096];
        for (long n; (n = ::syscall(SYS_getdents64, fd, entries, sizeof(entries))) > 0;) {
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                at += entry->d_reclen;
                const char* child = entry->d_name;
                if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0) {
                    continue;
                }
                if (entry->d_type == DT_DIR && depth > 0) {
                    removeFolderTree(fd, child, depth - 1);
                } else {
                    ::unlinkat(fd, child, 0);
                }
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void removeRuntimeFolder()
{
    if (const char* folder = s_runtimeFolder.get()) {
        removeFolderTree(AT_FDCWD, folder, 2);
    }
}

extern "C" void hostCleanUpAndEnd(int sig)
{
    const int savedErrno = errno;
    if (const char* output = s_pendingOutput.get()) {
        ::unlink(output);
    }
    removeRuntimeFolder();
    errno = savedErrno;
    // The handler was reset as it was called: the signal, raised again, ends the process as it
    // would have, once the handler returns.
    ::raise(sig);
}

// 0, or the system's error number; a short write it gave no reason for counts as a full disk.
int hostWriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : ENOSPC;
        }
        done += size_t(n);
    }
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

std::string hostCannotWrite(const std::string& outPath, int error)
{
    return "cannot write " + outPath + ": " + std::strerror(error);
}

// A name in the folder that nothing bears: ".<name>.<pid>-<n>" (hidden, and never one of the
// user's by accident), for the output to take just before its rename.
std::string hostTemporaryName(const std::filesystem::path& dir, const std::filesystem::path& out, int n)
{
    return (dir / ("." + out.filename().string() + "." + std::to_string(::getpid()) + "-" + std::to_string(n))).string();
}
}

void tes::preview::installSignalCleanup()
{
    struct sigaction action {};
    action.sa_handler = hostCleanUpAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int sig : kHostCleanupSignals) {
        struct sigaction old {};
        // A signal the caller ignores (nohup, say) stays ignored.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(sig, &action, nullptr);
    }
    // Past a file-size limit a write fails with the system's reason ("File too large"), which the
    // host reports, instead of ending the process in the middle of its output.
    std::signal(SIGXFSZ, SIG_IGN);
}

void tes::preview::setRuntimeFolderForCleanup(const std::string& path)
{
    s_runtimeFolder.set(path);
}

void tes::preview::removeRuntimeFolderForCleanup()
{
    removeRuntimeFolder();
}

std::string tes::preview::writeOutputFile(const std::string& outPath, const std::string& scorePath,
                                          const std::vector<uint8_t>& bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path out(outPath);
    const fs::path score(scorePath);
    std::error_code outEc;
    std::error_code scoreEc;
    const fs::path outCanon = fs::weakly_canonical(out, outEc);
    const fs::path scoreCanon = fs::weakly_canonical(score, scoreEc);
    const bool samePath = !outEc && !scoreEc && outCanon == scoreCanon;
    const bool sameFile = fs::exists(out, ec) && fs::exists(score, ec) && fs::equivalent(out, score, ec);
    if (samePath || sameFile) {
        return "the output file is the score itself";
    }
    if (fs::is_directory(out, ec)) {
        return "the output is a folder";
    }

    const fs::path dir = out.has_parent_path() ? out.parent_path() : fs::path(".");

    // Written first as a file without a name, where the file system makes one: a run ended by
    // any signal while it writes, even one that cannot be caught, leaves nothing. The file gets
    // a name only when it is whole and is renamed to the output's at once; a signal handled in
    // between removes that name.
    const int unnamed = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (unnamed >= 0) {
        if (const int error = hostWriteAll(unnamed, bytes)) {
            ::close(unnamed);
            return hostCannotWrite(outPath, error);
        }
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        int error = 0;
        for (int n = 0; n < 100; ++n) {
            const std::string name = hostTemporaryName(dir, out, n);
            s_pendingOutput.set(name);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                error = errno;
                s_pendingOutput.set(std::string());
                if (error == EEXIST) {
                    continue;
                }
                break;
            }
            error = ::rename(name.c_str(), outPath.c_str()) == 0 ? 0 : errno;
            if (error != 0) {
                ::unlink(name.c_str());
            }
            s_pendingOutput.set(std::string());
            break;
        }
        ::close(unnamed);
        if (error == 0) {
            return {};
        }
        if (error != ENOENT && error != EPERM && error != EXDEV) {
            return hostCannotWrite(outPath, error);
        }
        // No way to name the file (no /proc): written again the ordinary way.
    }

    // A temporary file beside the output, removed by the signal handlers while it has a name (a
    // name of its own: one that was someone's is never published for removal).
    std::string temporary;
    int fd = -1;
    int error = EEXIST;
    for (int n = 0; n < 100 && error == EEXIST; ++n) {
        temporary = hostTemporaryName(dir, out, n);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
        return "cannot create a file in " + dir.string() + ": " + std::strerror(error);
    }
    s_pendingOutput.set(temporary);
    error = hostWriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), outPath.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    s_pendingOutput.set(std::string());
    return error == 0 ? std::string() : hostCannotWrite(outPath, error);
}
