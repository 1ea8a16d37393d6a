#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "global/types/bytearray.h"

class QByteArray;

namespace orva::io {
// The byte stream behind every reader and writer. The base keeps the mode and the
// position and implements read, write and seek once; a device supplies its data
// through the five protected operations. Misuse (wrong mode, closed device,
// reading past the end) is logged as an assertion and answered with 0, false,
// null or an empty array; file-system failures set error() and errorString().
class IODevice
{
public:
    enum OpenMode {
        NotOpen = 0,
        ReadOnly = 1,
        WriteOnly = 2,
        ReadWrite = 3,
        Append = 4,
    };

    virtual ~IODevice() = default;

    //! An open device stays as it is and answers true.
    bool open(OpenMode m = ReadOnly);
    //! Position and data stay.
    void close();

    bool isOpen() const { return m_mode != NotOpen; }
    OpenMode openMode() const { return m_mode; }
    bool isOpenModeReadable() const;
    bool isOpenModeWriteable() const;
    bool isWriteable() const { return isOpenModeWriteable(); }
    //! Readable mode and bytes left after the position.
    bool isReadable() const;

    //! The data size; 0 (with an assertion) on a closed device.
    size_t size() const;
    size_t pos() const { return m_pos; }
    //! A position past the end grows the data of a writeable device (new bytes zero)
    //! and fails on a read-only one; never shrinks it.
    bool seek(size_t pos);

    //! Reads up to len bytes; at the end fills len bytes of data with zeros and returns 0.
    size_t read(uint8_t* data, size_t len);
    ByteArray read(size_t len);
    ByteArray readAll();
    //! The first byte of the whole data (not offset by the position), or null.
    const uint8_t* readData() const;

    //! Writes at the position, growing the data as needed; the count written, 0 on failure.
    size_t write(const uint8_t* data, size_t len);
    size_t write(const ByteArray& ba);
    size_t write(const QByteArray& ba);

    std::string meta(const std::string& key) const;
    void setMeta(const std::string& key, const std::string& val);

    bool hasError() const { return m_error != 0; }
    int error() const { return m_error; }
    std::string errorString() const { return m_errorString; }

protected:
    void setError(int code, const std::string& text);

    virtual bool doOpen(OpenMode m) = 0;
    virtual void doClose() {}
    virtual size_t dataSize() const = 0;
    virtual const uint8_t* rawData() const = 0;
    virtual bool resizeData(size_t size) = 0;
    virtual size_t writeData(const uint8_t* data, size_t len) = 0;

private:
    OpenMode m_mode = NotOpen;
    size_t m_pos = 0;
    std::map<std::string, std::string> m_meta;
    int m_error = 0;
    std::string m_errorString;
};
}
