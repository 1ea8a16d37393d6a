/*
 * Implements the shared part of every device: the mode, the read position and the bounds checks.
 * Public calls check mode and position first, then reach the data only through the protected
 * hooks, so a subclass never tracks the position itself. open must succeed before size, seek,
 * read, readData or write, since each of these asserts on a closed device.
 */
#include "iodevice.h"

#include <cstring>

#include <QByteArray>

#include "global/log.h"

using namespace orva;
using namespace orva::io;

bool IODevice::open(OpenMode m)
{
    if (isOpen()) {
        return true;
    }

    if (!doOpen(m)) {
        return false;
    }

    m_mode = m;
    // Append starts at the end so the first write extends the data; every other mode starts at
    // byte 0.
    m_pos = (m == Append) ? dataSize() : 0;
    return true;
}

void IODevice::close()
{
    // m_pos is left as it is; the next open sets it again.
    doClose();
    m_mode = NotOpen;
}

bool IODevice::isOpenModeReadable() const
{
    return m_mode == ReadOnly || m_mode == ReadWrite;
}

bool IODevice::isOpenModeWriteable() const
{
    return m_mode == WriteOnly || m_mode == ReadWrite || m_mode == Append;
}

bool IODevice::isReadable() const
{
    return isOpenModeReadable() && m_pos < dataSize();
}

size_t IODevice::size() const
{
    ON_ASSERT_FAILED(isOpen()) {
        return 0;
    }
    return dataSize();
}

bool IODevice::seek(size_t pos)
{
    ON_ASSERT_FAILED(isOpen()) {
        return false;
    }

    if (pos > dataSize()) {
        // Only a device that may be written grows; reading past the end finds nothing.
        if (!isOpenModeWriteable() || !resizeData(pos)) {
            return false;
        }
    }

    m_pos = pos;
    return true;
}

size_t IODevice::read(uint8_t* data, size_t len)
{
    ON_ASSERT_FAILED(isOpenModeReadable()) {
        return 0;
    }

    const size_t total = dataSize();
    ON_ASSERT_FAILED(m_pos <= size()) {
        return 0;
    }

    // At the end the caller's buffer is zeroed, so it never keeps stale bytes from an earlier
    // read.
    if (m_pos == total) {
        if (data && len) {
            std::memset(data, 0, len);
        }
        return 0;
    }

    const uint8_t* d = rawData();
    ON_ASSERT_FAILED(d) {
        return 0;
    }

    // Example: 10 bytes, position 8, len 5 gives n = 2 and leaves the position at 10.
    size_t n = std::min(len, total - m_pos);
    if (n) {
        std::memcpy(data, d + m_pos, n);
    }
    m_pos += n;
    return n;
}

ByteArray IODevice::read(size_t len)
{
    ON_ASSERT_FAILED(isOpenModeReadable()) {
        return ByteArray();
    }

    const size_t total = dataSize();
    ON_ASSERT_FAILED(m_pos <= size()) {
        return ByteArray();
    }

    size_t n = std::min(len, total - m_pos);
    // Nothing left, or len 0, returns an empty array without touching rawData.
    if (n == 0) {
        return ByteArray();
    }

    const uint8_t* d = rawData();
    ON_ASSERT_FAILED(d) {
        return ByteArray();
    }

    ByteArray ba(d + m_pos, n);
    m_pos += n;
    return ba;
}

ByteArray IODevice::readAll()
{
    // Reads size() bytes from the current position, which read() caps at what is left: at position
    // 4 of 10 it returns the last 6.
    return read(size());
}

const uint8_t* IODevice::readData() const
{
    ON_ASSERT_FAILED(isOpen()) {
        return nullptr;
    }
    return rawData();
}

size_t IODevice::write(const uint8_t* data, size_t len)
{
    ON_ASSERT_FAILED(isOpenModeWriteable()) {
        return 0;
    }

    if (len == 0) {
        return 0;
    }

    // This is the space left after the position; the min keeps the subtraction from wrapping when
    // the position is past the end. Example: size 10, position 8, len 5 leaves 2, so the data is
    // resized to 13 before writeData.
    if (dataSize() - std::min(m_pos, dataSize()) < len) {
        if (!resizeData(m_pos + len)) {
            LOG_ERROR() << "failed resize data";
            return 0;
        }
    }

    size_t written = writeData(data, len);
    // The position advances by what writeData reports, which may be less than len.
    m_pos += written;
    return written;
}

size_t IODevice::write(const ByteArray& ba)
{
    return write(ba.constData(), ba.size());
}

size_t IODevice::write(const QByteArray& ba)
{
    return write(reinterpret_cast<const uint8_t*>(ba.constData()), static_cast<size_t>(ba.size()));
}

std::string IODevice::meta(const std::string& key) const
{
    // find, not operator[], so asking for a missing key adds no entry and gives an empty string.
    auto it = m_meta.find(key);
    return it != m_meta.end() ? it->second : std::string();
}

void IODevice::setMeta(const std::string& key, const std::string& val)
{
    m_meta[key] = val;
}

void IODevice::setError(int code, const std::string& text)
{
    // Only a later setError with code 0 clears the error, so hasError stays true after later
    // successful calls.
    m_error = code;
    m_errorString = text;
}
