#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"
#include "global/types/bytearray.h"
#include "global/types/ret.h"
#include "global/types/retval.h"

#include "path.h"

namespace orva {
class DateTime;
}

namespace orva::io {
enum class EntryType {
    None = 0,
    FileEntry = 1,
    DirEntry = 2,
};

enum class ScanMode {
    FilesInCurrentDir = 0,
    DirsInCurrentDir = 1,
    FilesAndDirsInCurrentDir = 2,
    FilesInCurrentDirAndSubdirs = 3,
};

// How openStream opens its file: Append keeps the content, anything else empties it.
enum class OpenMode {
    WriteOnly = 0,
    Append = 1,
};

using StreamId = int32_t;
constexpr StreamId INVALID_STREAM_ID = -1;
//! The offset that means "write where the stream stands".
constexpr uint64_t kNoStreamOffset = std::numeric_limits<uint64_t>::max();

// Every touch of the disk. Failures are Ret values with the codes of ioretcodes.h;
// nothing throws.
class IFileSystem : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IFileSystem)

public:
    enum class Attribute {
        Hidden = 0,
    };

    //! readFile refuses larger files (1 GiB): a file is read whole into memory, and
    //! no score, font or settings file comes near this, while a file that reports a
    //! huge size (or a hostile one) must not make the process allocate it.
    static constexpr uint64_t kMaxReadFileSize = uint64_t(1) << 30;

    virtual ~IFileSystem() = default;

    virtual Ret exists(const path_t& path) const = 0;
    virtual Ret remove(const path_t& path, bool onlyIfEmpty = false) = 0;
    virtual Ret clear(const path_t& path) = 0;
    virtual Ret copy(const path_t& src, const path_t& dst, bool replace = false) = 0;
    virtual Ret move(const path_t& src, const path_t& dst, bool replace = false) = 0;
    virtual Ret makePath(const path_t& path) const = 0;
    virtual Ret makeLink(const path_t& targetPath, const path_t& linkPath) const = 0;
    virtual EntryType entryType(const path_t& path) const = 0;
    virtual RetVal<uint64_t> fileSize(const path_t& path) const = 0;
    virtual RetVal<paths_t> scanFiles(const path_t& rootDir, const std::vector<std::string>& nameFilters,
                                      ScanMode mode = ScanMode::FilesInCurrentDirAndSubdirs) const = 0;
    virtual void setAttribute(const path_t& path, Attribute attribute) const = 0;
    virtual bool setPermissionsAllowedForAll(const path_t& path) const = 0;
    virtual RetVal<ByteArray> readFile(const path_t& filePath) const = 0;
    virtual Ret readFile(const path_t& filePath, ByteArray& data) const = 0;
    virtual Ret writeFile(const path_t& filePath, const ByteArray& data) = 0;
    virtual RetVal<StreamId> openStream(const path_t& filePath, OpenMode mode) = 0;
    virtual Ret writeToStream(StreamId id, const ByteArray& data, uint64_t offset = kNoStreamOffset) = 0;
    virtual Ret closeStream(StreamId id) = 0;
    virtual path_t canonicalFilePath(const path_t& filePath) const = 0;
    virtual path_t absolutePath(const path_t& filePath) const = 0;
    virtual path_t absoluteFilePath(const path_t& filePath) const = 0;
    virtual DateTime birthTime(const path_t& filePath) const = 0;
    virtual DateTime lastModified(const path_t& filePath) const = 0;
    virtual Ret isWritable(const path_t& filePath) const = 0;
};
}
