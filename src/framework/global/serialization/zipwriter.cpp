/*
 * Wraps a ZipContainer for writing, over a file it opens and owns or a caller's device. close()
 * finishes the container and then closes the device, only once because of m_closed; the destructor
 * calls it if the caller did not, then deletes an owned device.
 */
#include "zipwriter.h"

#include "global/io/file.h"
#include "global/log.h"

#include "internal/zipcontainer.h"

using namespace orva;

ZipWriter::ZipWriter(const io::path_t& filePath)
{
    m_device = new io::File(filePath);
    m_selfDevice = true;
    if (!m_device->open(io::IODevice::WriteOnly)) {
        // The first entry tries again and sets the status.
        LOG_ERROR() << "failed open file: " << filePath;
    }
    m_zip = std::make_unique<ZipContainer>(m_device);
}

// close() closes this device too, though deleting it stays with the caller.
ZipWriter::ZipWriter(io::IODevice* device)
    : m_device(device)
{
    m_zip = std::make_unique<ZipContainer>(m_device);
}

ZipWriter::~ZipWriter()
{
    if (!m_closed) {
        close();
    }
    m_zip.reset();
    if (m_selfDevice) {
        m_device->close();
        delete m_device;
    }
}

void ZipWriter::addFile(const std::string& fileName, const ByteArray& data)
{
    m_zip->addFile(fileName, data);
}

void ZipWriter::flush()
{
}

void ZipWriter::close()
{
    if (m_closed) {
        return;
    }
    m_zip->close();
    m_device->close();
    m_closed = true;
}

bool ZipWriter::hasError() const
{
    return m_zip->status() != ZipContainer::NoError;
}
