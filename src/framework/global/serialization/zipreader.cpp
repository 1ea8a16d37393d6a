/*
 * Wraps a ZipContainer for reading, over either a file it opens and owns or a device the caller
 * keeps. Every query goes straight to the container, and hasError() reads the container's status,
 * so errors from opening, listing or reading entries all show up there. The destructor closes and
 * destroys the container before it deletes an owned device, because the container holds a pointer
 * to that device.
 */
#include "zipreader.h"

#include "global/io/file.h"

#include "internal/zipcontainer.h"

using namespace orva;

ZipReader::ZipReader(const io::path_t& filePath)
    : m_filePath(filePath)
{
    m_device = new io::File(filePath);
    m_selfDevice = true;
    // A failed open is tried again, and reported, by the first query.
    m_device->open(io::IODevice::ReadOnly);
    m_zip = std::make_unique<ZipContainer>(m_device);
}

// The caller's device is not owned: m_selfDevice stays false, so the destructor leaves it alone.
ZipReader::ZipReader(io::IODevice* device)
    : m_device(device)
{
    m_zip = std::make_unique<ZipContainer>(m_device);
}

ZipReader::~ZipReader()
{
    close();
    m_zip.reset();
    if (m_selfDevice) {
        delete m_device;
    }
}

bool ZipReader::exists() const
{
    // An empty path means the reader was built on a caller's device, which counts as existing.
    if (m_filePath.empty()) {
        return true;
    }
    return io::File::exists(m_filePath);
}

void ZipReader::close()
{
    m_zip->close();
}

bool ZipReader::hasError() const
{
    return m_zip->status() != ZipContainer::NoError;
}

std::vector<ZipReader::FileInfo> ZipReader::fileInfoList() const
{
    std::vector<FileInfo> result;
    // Copies each container entry into the public FileInfo, so callers never need the container's
    // type.
    for (const ZipContainer::FileInfo& zfi : m_zip->fileInfoList()) {
        FileInfo fi;
        fi.filePath = zfi.filePath;
        fi.isDir = zfi.isDir;
        fi.isFile = zfi.isFile;
        fi.isSymLink = zfi.isSymLink;
        fi.size = zfi.size;
        result.push_back(std::move(fi));
    }
    return result;
}

bool ZipReader::fileExists(const std::string& fileName) const
{
    return m_zip->fileExists(fileName);
}

ByteArray ZipReader::fileData(const std::string& fileName) const
{
    return m_zip->fileData(fileName);
}
