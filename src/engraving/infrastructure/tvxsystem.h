#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>

namespace tes::engraving {
//! The steps of a save that change the disk ask here first what the system answers them. Tests
//! stand in here for a read-only file system or one without free inodes: a step the hook answers
//! with an error number fails with it, as the system's own call would, and nothing is done.
class TvxSystem
{
public:
    using Hook = std::function<int(const std::string& step)>;
    static void setHook(Hook hook);

    //! The error number the hook gives the step, or 0 (no hook, or the step runs as usual).
    static int errorAt(const std::string& step);

    //! Runs the call unless the hook fails the step; then errno holds the hook's error and the
    //! answer is false. The call answers true when it succeeded (errno set otherwise).
    template<class Call>
    static bool run(const std::string& step, Call&& call)
    {
        if (const int error = errorAt(step)) {
            errno = error;
            return false;
        }
        return call();
    }

    //! Writes the bytes into the file at the path, reached by the path's own bytes and never
    //! through a link, made or emptied, and puts them on the disk. 0, or the error number of the
    //! first call the system refused (a short write that it gave no reason for counts as a full
    //! disk). The hook answers for the step before anything is done.
    static int writeFile(const std::string& step, const std::string& path, const void* data, size_t size);
};
}
