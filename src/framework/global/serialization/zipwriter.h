#pragma once

#include <memory>
#include <string>

#include "global/io/path.h"
#include "global/types/bytearray.h"

namespace orva::io {
class IODevice;
}

namespace orva {
class ZipContainer;

// Writes a ZIP archive to a file or to a caller's device; close() (or the
// destructor) writes the central directory once. hasError() tells that the
// device could not be opened or written, or that an entry was refused.
class ZipWriter
{
public:
    explicit ZipWriter(const io::path_t& filePath);
    explicit ZipWriter(io::IODevice* device);
    ~ZipWriter();

    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void addFile(const std::string& fileName, const ByteArray& data);
    void flush();
    void close();
    bool hasError() const;

private:
    std::unique_ptr<ZipContainer> m_zip;
    bool m_closed = false;
    io::IODevice* m_device = nullptr;
    bool m_selfDevice = false;
};
}
