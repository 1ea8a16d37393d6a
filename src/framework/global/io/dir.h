#pragma once

#include <string>
#include <vector>

#include "global/modularity/inject.h"
#include "global/types/ret.h"

#include "ifilesystem.h"
#include "path.h"

namespace orva::io {
// One directory by path: made, removed, scanned and resolved through the
// file-system service.
class Dir
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<IFileSystem> fileSystem;

    Dir() = default;
    Dir(const path_t& path);

    path_t path() const { return m_path; }
    //! The absolute form of the directory itself (not of its parent).
    path_t absolutePath() const;

    bool exists() const;
    //! The directory and everything in it; a missing directory is success.
    Ret removeRecursively();
    Ret mkpath() const;

    static Ret mkpath(const path_t& path);
    static RetVal<paths_t> scanFiles(const path_t& rootDir, const std::vector<std::string>& nameFilters,
                                     ScanMode mode = ScanMode::FilesInCurrentDirAndSubdirs);
    //! Unchanged: "/" is the separator on the platforms served.
    static path_t fromNativeSeparators(const path_t& path);

private:
    path_t m_path;
};
}
