#pragma once

#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "global/types/bytearray.h"

namespace orva::io {
class IODevice;
}

namespace orva {
// The ZIP engine under ZipReader and ZipWriter: the classic layout (local headers
// with data, a central directory, an end record), stored or raw-deflated entries,
// no encryption, no ZIP64, no multi-disk archives.
//
// Reading checks what it reads. The archive starts at the device's first byte. An
// archive whose directory cannot be found or read, whose end record disagrees with
// the directory (count, size, offset, comment length), or whose entries overlap
// sets FormatError. An entry whose local record disagrees with its central record,
// overlaps another, is truncated, fails to inflate, has the wrong size or CRC-32,
// or needs a feature this reader lacks, is returned empty with DataError (cleared
// again by the next read). Output never grows beyond the entry's declared size, and
// entries above kMaxEntrySize are refused, so a hostile archive cannot exhaust
// memory.
//
// Names: fileExists() and fileData() look up the names exactly as fileInfoList()
// lists them; an entry listed without a name (an unsupported host system) cannot be
// looked up, and a name listed for several entries reads as nothing, with DataError.
//
// Writing refuses what the classic format cannot hold (more than 65535 entries,
// sizes or offsets of 4 GiB and more) with LimitError and stores an entry
// uncompressed when deflating fails.
class ZipContainer
{
public:
    enum Status : int {
        NoError = 0,
        FileOpenError = 1,
        FileReadError = 2,
        FileWriteError = 3,
        FormatError = 4,
        DataError = 5,
        LimitError = 6,
    };

    enum CompressionPolicy : int {
        AlwaysCompress = 0,
        NeverCompress = 1,
        AutoCompress = 2,
    };

    struct FileInfo {
        std::string filePath;
        //! The name exactly as stored, before cleaning (unpacking checks it).
        std::string storedPath;
        bool isDir = false;
        bool isFile = false;
        bool isSymLink = false;
        uint32_t crc = 0;
        uint64_t size = 0;
        std::tm lastModified {};
    };

    static constexpr size_t kMaxEntries = 65535;
    static constexpr uint64_t kMaxEntrySize = uint64_t(1) << 30;

    explicit ZipContainer(io::IODevice* device);
    ~ZipContainer();

    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    void close();
    Status status() const;

    int count() const;
    std::vector<FileInfo> fileInfoList() const;
    bool fileExists(const std::string& fileName) const;
    ByteArray fileData(const std::string& fileName) const;
    //! The data of the entry at that place of fileInfoList().
    ByteArray entryData(size_t index) const;

    void addFile(const std::string& fileName, const ByteArray& data);
    void addDirectory(const std::string& dirName);

    void setCompressionPolicy(CompressionPolicy policy);
    CompressionPolicy compressionPolicy() const;

    struct Impl;

private:
    Impl* m_impl = nullptr;
};
}
