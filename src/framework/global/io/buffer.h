#pragma once

#include "iodevice.h"

namespace orva::io {
// Bytes in memory: its own array, or one the caller lends it (never owned).
// Opening never fails and never changes the data, so WriteOnly writes over the
// bytes from the start and Append writes after them.
class Buffer : public IODevice
{
public:
    Buffer();
    explicit Buffer(size_t size);
    Buffer(const uint8_t* data, size_t size);
    //! Uses the caller's array; a null pointer gives an own empty array.
    explicit Buffer(ByteArray* ba);
    explicit Buffer(ByteArray&& ba);

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    const ByteArray& data() const { return *m_ref; }

protected:
    bool doOpen(OpenMode m) override;
    size_t dataSize() const override;
    const uint8_t* rawData() const override;
    bool resizeData(size_t size) override;
    size_t writeData(const uint8_t* data, size_t len) override;

private:
    ByteArray* m_ref = nullptr;
    ByteArray m_data;
};
}
