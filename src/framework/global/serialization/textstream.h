#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class QString;

namespace orva::io {
class IODevice;
}

namespace orva {
class ByteArray;
class String;

// A buffered output stream of UTF-8 text and numbers over a byte device. Text
// reaches the device in blocks of more than 16 KiB, on flush() and in the
// destructor, each time only while the device is open. Numbers are written the
// same way in every locale.
//
// hasError() tells that the device took fewer bytes than it was handed, or that
// the text could not be delivered: a flush, or a full buffer, met no device or a
// closed one. A full buffer that cannot be delivered is dropped rather than kept
// growing, so memory stays bounded: a failed save is never silent and never eats
// the machine's memory.
class TextStream
{
public:
    static constexpr size_t kBufferSize = 16 * 1024;

    explicit TextStream(io::IODevice* device = nullptr);
    virtual ~TextStream();

    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    void setDevice(io::IODevice* device);
    io::IODevice* device() const { return m_device; }

    void flush();
    bool hasError() const { return m_error; }

    void write(const char* data, size_t len);

    TextStream& operator<<(char ch);
    TextStream& operator<<(int v);
    TextStream& operator<<(unsigned int v);
    TextStream& operator<<(long v);
    TextStream& operator<<(unsigned long v);
    TextStream& operator<<(long long v);
    TextStream& operator<<(unsigned long long v);
    //! Six significant digits, general notation: 0.5, 2, 1.23457e+06.
    TextStream& operator<<(double v);
    TextStream& operator<<(const char* s);
    TextStream& operator<<(std::string_view s);
    TextStream& operator<<(const QString& s);
    TextStream& operator<<(const String& s);
    TextStream& operator<<(const ByteArray& b);

    //! The text of a double as this stream writes it.
    static size_t formatDouble(double v, char* buf, size_t size);

private:
    void flushIfFull();
    void writeBuffer();
    bool canWrite() const;
    void failUndelivered(const char* when);

    io::IODevice* m_device = nullptr;
    std::vector<char> m_buf;
    bool m_error = false;
};
}
