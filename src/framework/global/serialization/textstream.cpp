/*
 * Collects written text in a byte buffer and hands it to the device in blocks. Each write appends
 * to m_buf, then flushIfFull passes the whole buffer to the device once it holds more than
 * kBufferSize bytes. flush and the destructor pass on whatever is left. When no open device is
 * set, failUndelivered logs once and sets m_error; flush keeps the bytes for a device set later,
 * while a full buffer is dropped. Numbers go through std::to_chars, which does not depend on the
 * locale.
 */
#include "textstream.h"

#include <charconv>
#include <cstring>

#include <QString>

#include "global/io/iodevice.h"
#include "global/log.h"
#include "global/types/bytearray.h"
#include "global/types/string.h"

using namespace orva;

namespace {
template<typename T>
void appendInteger(TextStream& ts, T v)
{
    // 24 chars hold any of the integer types used here: a 64-bit value needs at most 20
    // characters, counting the sign.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof(buf), v);
    ts.write(buf, static_cast<size_t>(res.ptr - buf));
}
}

TextStream::TextStream(io::IODevice* device)
    : m_device(device)
{
    // Reserved so that most appends below the flush threshold do not reallocate.
    m_buf.reserve(kBufferSize);
}

TextStream::~TextStream()
{
    // Delivers the rest on destruction only while the device is still open; otherwise the bytes
    // are lost and only logged.
    if (canWrite()) {
        writeBuffer();
    } else if (!m_buf.empty()) {
        LOG_ERROR() << "text stream destroyed with " << m_buf.size() << " unwritten bytes and no open device";
    }
}

void TextStream::setDevice(io::IODevice* device)
{
    m_device = device;
}

bool TextStream::canWrite() const
{
    return m_device && m_device->isOpen();
}

void TextStream::failUndelivered(const char* when)
{
    // Logs only the first failure, so a stream that keeps writing with no device does not flood
    // the log; m_error stays set for later hasError calls.
    if (!m_error) {
        LOG_ERROR() << "text stream: " << when << " with no open device: " << m_buf.size() << " bytes not delivered";
    }
    m_error = true;
}

void TextStream::writeBuffer()
{
    if (m_buf.empty()) {
        return;
    }
    const size_t written = m_device->write(reinterpret_cast<const uint8_t*>(m_buf.data()), m_buf.size());
    if (written != m_buf.size()) {
        LOG_ERROR() << "failed to write text: " << written << " of " << m_buf.size() << " bytes";
        m_error = true;
    }
    // The buffer is cleared even after a short write, so the unwritten tail is never retried; that
    // loss shows only through m_error.
    m_buf.clear();
}

void TextStream::flush()
{
    if (canWrite()) {
        writeBuffer();
    } else if (!m_buf.empty()) {
        // Kept (it is bounded by the full-buffer rule) for a device set later, but
        // the caller learns that this flush did not deliver it.
        failUndelivered("flush");
    }
}

void TextStream::flushIfFull()
{
    // Example: with 16384 the device is first called when the buffer reaches 16385 bytes. One
    // large write is appended whole and then flushed, so the buffer can briefly exceed the limit
    // by that write's length.
    if (m_buf.size() <= kBufferSize) {
        return;
    }
    if (canWrite()) {
        writeBuffer();
        return;
    }
    // Reported before clearing, so the log gives the size of what is dropped.
    failUndelivered("buffer full");
    m_buf.clear();
}

void TextStream::write(const char* data, size_t len)
{
    m_buf.insert(m_buf.end(), data, data + len);
    flushIfFull();
}

TextStream& TextStream::operator<<(char ch)
{
    m_buf.push_back(ch);
    flushIfFull();
    return *this;
}

TextStream& TextStream::operator<<(int v)
{
    appendInteger(*this, v);
    return *this;
}

TextStream& TextStream::operator<<(unsigned int v)
{
    appendInteger(*this, v);
    return *this;
}

TextStream& TextStream::operator<<(long v)
{
    appendInteger(*this, v);
    return *this;
}

TextStream& TextStream::operator<<(unsigned long v)
{
    appendInteger(*this, v);
    return *this;
}

TextStream& TextStream::operator<<(long long v)
{
    appendInteger(*this, v);
    return *this;
}

TextStream& TextStream::operator<<(unsigned long long v)
{
    appendInteger(*this, v);
    return *this;
}

size_t TextStream::formatDouble(double v, char* buf, size_t size)
{
    // What "%g" writes, independent of the process locale.
    auto res = std::to_chars(buf, buf + size, v, std::chars_format::general, 6);
    // On failure (buffer too small) this returns 0 and operator<< writes nothing. 32 bytes fits
    // six-digit output such as -1.23457e+308.
    return res.ec == std::errc() ? static_cast<size_t>(res.ptr - buf) : 0;
}

TextStream& TextStream::operator<<(double v)
{
    char buf[32];
    write(buf, formatDouble(v, buf, sizeof(buf)));
    return *this;
}

TextStream& TextStream::operator<<(const char* s)
{
    // A null pointer writes nothing rather than reaching strlen.
    if (s) {
        write(s, std::strlen(s));
    }
    return *this;
}

TextStream& TextStream::operator<<(std::string_view s)
{
    write(s.data(), s.size());
    return *this;
}

TextStream& TextStream::operator<<(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    write(utf8.constData(), static_cast<size_t>(utf8.size()));
    return *this;
}

TextStream& TextStream::operator<<(const String& s)
{
    const ByteArray utf8 = s.toUtf8();
    write(utf8.constChar(), utf8.size());
    return *this;
}

TextStream& TextStream::operator<<(const ByteArray& b)
{
    if (b.size()) {
        write(reinterpret_cast<const char*>(b.constData()), b.size());
    }
    return *this;
}
