#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "global/globaltypes.h"

namespace orva {
// Shared bytes, copied on the first change of a shared buffer. The own buffer always
// ends in one uncounted zero byte, so constChar() of an owned array is NUL-terminated.
// fromRawData() wraps the caller's bytes without copying ("raw mode") until the first
// change; the caller keeps them alive and unchanged meanwhile.
class ByteArray
{
public:
    // Makes the array usable with std::back_inserter.
    using value_type = uint8_t;

    ByteArray();
    ByteArray(const uint8_t* data, size_t size);
    // size == nidx takes the length of the NUL-terminated text.
    ByteArray(const char* str, size_t size = nidx);
    // size zero bytes.
    explicit ByteArray(size_t size);

    ByteArray(const ByteArray&) = default;
    ByteArray(ByteArray&&) noexcept = default;
    ByteArray& operator=(const ByteArray&) = default;
    ByteArray& operator=(ByteArray&&) noexcept = default;

    static ByteArray fromRawData(const uint8_t* data, size_t size);
    static ByteArray fromRawData(const char* data, size_t size);

    // Reading: never copies, never leaves raw mode.
    const uint8_t* constData() const;
    const char* constChar() const;
    // The own vector with its trailing zero; in raw mode it holds only the zero.
    const std::vector<uint8_t>& constVData() const;
    size_t size() const;
    bool empty() const { return size() == 0; }
    // 0 when i is the size or more.
    uint8_t at(size_t i) const;
    uint8_t operator[](size_t i) const { return at(i); }
    bool operator==(const ByteArray& other) const;

    // The first / last n bytes; n beyond the size is clamped to it.
    ByteArray left(size_t n) const;
    ByteArray right(size_t n) const;

    // Changing: each makes the buffer the array's own (unshared, not raw) first.
    void detach();
    uint8_t* data();
    // The own vector with its trailing zero (size() + 1 elements).
    std::vector<uint8_t>& vdata();
    // Out of range: a failed assertion is logged and a per-thread scratch byte is
    // returned, so the write changes no array.
    uint8_t& operator[](size_t i);
    // Capacity for n bytes plus the zero; no detach when already large enough.
    void reserve(size_t n);
    // New bytes are zero; no change (and no detach) when n equals the size.
    void resize(size_t n);
    // Nothing when n is the size or more.
    void truncate(size_t n);
    void clear();
    // Inserts before pos; pos == size appends; pos beyond the size does nothing.
    void insert(size_t pos, uint8_t byte);
    void push_back(uint8_t byte);
    void push_back(const uint8_t* data, size_t len);
    void push_back(const ByteArray& other);

private:
    bool isRaw() const { return m_raw != nullptr; }

    std::shared_ptr<std::vector<uint8_t> > m_data;
    const uint8_t* m_raw = nullptr;
    size_t m_rawSize = 0;
};
}
