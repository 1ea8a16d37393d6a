#pragma once

#include <cstdint>

#include "global/io/ifilesystem.h"
#include "global/io/path.h"
#include "global/modularity/inject.h"
#include "global/types/ret.h"

namespace orva {
// Extracts a whole archive into a folder. Nothing is ever written outside that
// folder: entry names that are absolute, hold "..", a backslash, a drive letter or
// a zero byte, or that lead through a symbolic link, fail the unpacking. Two
// entries listed under one name fail it too, since which one is meant cannot be
// told.
//
// One unpack writes at most outputBudget bytes of entry data: the entries' declared
// sizes are added up before anything is written, and the bytes really written are
// counted on the way.
//
// A failure after writing began removes what this unpack created (files and
// folders that did not exist before); files that existed and were replaced keep
// their new content.
class ZipUnpack
{
public:
    static inline ivra::modularity::GlobalThreadSafeInject<io::IFileSystem> fileSystem;

    //! 2 GiB: twice the largest entry the reader extracts, and far beyond any score
    //! with its parts and images, yet a bound on how much disk a hostile archive fills.
    static constexpr uint64_t kDefaultOutputBudget = uint64_t(2) << 30;

    //! Stops at the first failure; an archive that cannot be read is a failure.
    static Ret unpack(const io::path_t& zipPath, const io::path_t& dirPath,
                      uint64_t outputBudget = kDefaultOutputBudget);
};
}
