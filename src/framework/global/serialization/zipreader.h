#pragma once

#include <memory>
#include <string>
#include <vector>

#include "global/io/path.h"
#include "global/types/bytearray.h"

namespace orva::io {
class IODevice;
}

namespace orva {
class ZipContainer;

// Reads a ZIP archive from a file or from a caller's device. hasError() tells
// that the archive could not be opened or read, or (until the next fileData) that
// the last entry read was damaged; fileData() then returns empty data.
class ZipReader
{
public:
    struct FileInfo {
        io::path_t filePath;
        bool isDir = false;
        bool isFile = false;
        bool isSymLink = false;
        uint64_t size = 0;
    };

    explicit ZipReader(const io::path_t& filePath);
    explicit ZipReader(io::IODevice* device);
    ~ZipReader();

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool exists() const;
    void close();
    bool hasError() const;

    std::vector<FileInfo> fileInfoList() const;
    bool fileExists(const std::string& fileName) const;
    ByteArray fileData(const std::string& fileName) const;

private:
    io::path_t m_filePath;
    std::unique_ptr<ZipContainer> m_zip;
    io::IODevice* m_device = nullptr;
    bool m_selfDevice = false;
};
}
