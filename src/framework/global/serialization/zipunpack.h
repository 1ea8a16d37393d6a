#pragma once

#include "global/io/ifilesystem.h"
#include "global/io/path.h"
#include "global/modularity/inject.h"
#include "global/types/ret.h"

namespace orva {
// Extracts a whole archive into a folder. Nothing is ever written outside that
// folder: entry names that are absolute, hold "..", a backslash, a drive letter or
// a zero byte, or that lead through a symbolic link, fail the unpacking.
class ZipUnpack
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<io::IFileSystem> fileSystem;

    //! Stops at the first failure; an archive that cannot be read is a failure.
    static Ret unpack(const io::path_t& zipPath, const io::path_t& dirPath);
};
}
