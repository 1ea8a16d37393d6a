/*
 * Implements a copy-on-write byte buffer. Copies share one vector through a shared_ptr. Every
 * mutator calls detach() first, which copies a shared vector or turns raw-mode bytes into an own
 * buffer. The vector holds the bytes plus a trailing zero, so size() is its length minus one.
 * Readers pick between m_raw and the vector through isRaw().
 */
#include "bytearray.h"

#include <algorithm>
#include <cstring>

#include "global/log.h"

namespace orva {
namespace {
std::shared_ptr<std::vector<uint8_t> > makeBuffer(const uint8_t* data, size_t size)
{
    // One extra element holds the terminating zero: size 3 gives a 4-element vector.
    auto buf = std::make_shared<std::vector<uint8_t> >(size + 1);
    // The copy is skipped for size zero, where data may be null.
    if (size) {
        std::memcpy(buf->data(), data, size);
    }
    (*buf)[size] = 0;
    return buf;
}
}

ByteArray::ByteArray()
    : m_data(std::make_shared<std::vector<uint8_t> >(1, 0))
{
}

ByteArray::ByteArray(const uint8_t* data, size_t size)
    : m_data(makeBuffer(data, data ? size : 0))
{
}

ByteArray::ByteArray(const char* str, size_t size)
{
    if (!str) {
        size = 0;
    } else if (size == nidx) {
        size = std::strlen(str);
    }
    m_data = makeBuffer(reinterpret_cast<const uint8_t*>(str), size);
}

ByteArray::ByteArray(size_t size)
    : m_data(std::make_shared<std::vector<uint8_t> >(size + 1, 0))
{
}

ByteArray ByteArray::fromRawData(const uint8_t* data, size_t size)
{
    // The default buffer holding just the zero stays in m_data, so constVData() and detach() still
    // find a vector in raw mode.
    ByteArray ba;
    if (data) {
        ba.m_raw = data;
        ba.m_rawSize = size;
    }
    return ba;
}

ByteArray ByteArray::fromRawData(const char* data, size_t size)
{
    return fromRawData(reinterpret_cast<const uint8_t*>(data), size);
}

const uint8_t* ByteArray::constData() const
{
    return isRaw() ? m_raw : m_data->data();
}

const char* ByteArray::constChar() const
{
    return reinterpret_cast<const char*>(constData());
}

const std::vector<uint8_t>& ByteArray::constVData() const
{
    return *m_data;
}

size_t ByteArray::size() const
{
    if (isRaw()) {
        return m_rawSize;
    }
    // The empty check covers a vector emptied through vdata(), where size() - 1 would wrap around.
    return m_data->empty() ? 0 : m_data->size() - 1;
}

uint8_t ByteArray::at(size_t i) const
{
    if (i >= size()) {
        return 0;
    }
    return constData()[i];
}

bool ByteArray::operator==(const ByteArray& other) const
{
    const size_t n = size();
    if (n != other.size()) {
        return false;
    }
    // Two empty arrays are equal whatever their mode, and memcmp is never called with length zero.
    return n == 0 || std::memcmp(constData(), other.constData(), n) == 0;
}

ByteArray ByteArray::left(size_t n) const
{
    return ByteArray(constData(), std::min(n, size()));
}

ByteArray ByteArray::right(size_t n) const
{
    const size_t s = size();
    n = std::min(n, s);
    // For size 5 and n 2 the copy starts at offset 3.
    return ByteArray(constData() + (s - n), n);
}

void ByteArray::detach()
{
    // A moved-from array has a null m_data and is left untouched.
    if (!m_data) {
        return;
    }

    if (isRaw()) {
        // Copies made earlier keep their own buffer pointer and raw mode.
        m_data = makeBuffer(m_raw, m_rawSize);
        m_raw = nullptr;
        m_rawSize = 0;
        return;
    }

    // A sole owner changes its vector in place.
    if (m_data.use_count() == 1) {
        return;
    }

    m_data = std::make_shared<std::vector<uint8_t> >(*m_data);
}

uint8_t* ByteArray::data()
{
    detach();
    return m_data->data();
}

std::vector<uint8_t>& ByteArray::vdata()
{
    detach();
    return *m_data;
}

uint8_t& ByteArray::operator[](size_t i)
{
    detach();
    ON_ASSERT_FAILED(i < size()) {
        // Writes through an out-of-range index are lost; each thread gets its own
        // scratch byte so that they do not race on it.
        thread_local uint8_t scratch = 0;
        scratch = 0;
        return scratch;
    }
    return (*m_data)[i];
}

void ByteArray::reserve(size_t n)
{
    if (m_data->capacity() >= n + 1) {
        return;
    }
    detach();
    m_data->reserve(n + 1);
}

void ByteArray::resize(size_t n)
{
    if (n == size()) {
        return;
    }
    detach();
    std::vector<uint8_t>& v = *m_data;
    if (v.empty()) {
        v.push_back(0);
    }
    // The new last element becomes the terminator: shrinking from 5 to 2 keeps bytes 0 and 1 and
    // writes a zero at index 2.
    v.resize(n + 1, 0);
    v[n] = 0;
}

void ByteArray::truncate(size_t n)
{
    if (n >= size()) {
        return;
    }
    resize(n);
}

void ByteArray::clear()
{
    resize(0);
}

void ByteArray::insert(size_t pos, uint8_t byte)
{
    if (pos > size()) {
        return;
    }
    detach();
    std::vector<uint8_t>& v = *m_data;
    if (v.empty()) {
        v.push_back(0);
    }
    // Inserting at pos == size() places the byte before the trailing zero, so the terminator stays
    // last.
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(pos), byte);
}

void ByteArray::push_back(uint8_t byte)
{
    detach();
    std::vector<uint8_t>& v = *m_data;
    if (v.empty()) {
        v.push_back(0);
    }
    // The trailing zero becomes the byte, and a new zero follows it.
    v.back() = byte;
    v.push_back(0);
}

void ByteArray::push_back(const uint8_t* data, size_t len)
{
    detach();
    if (!len) {
        return;
    }
    std::vector<uint8_t>& v = *m_data;
    // s is the byte count without the terminator; an emptied vector counts as 0.
    const size_t s = v.empty() ? 0 : v.size() - 1;
    v.resize(s + len + 1);
    // The new zero goes at the end first; the appended bytes then overwrite the old terminator at
    // index s.
    v[s + len] = 0;
    std::memmove(v.data() + s, data, len);
}

void ByteArray::push_back(const ByteArray& other)
{
    if (other.empty()) {
        // Even an empty append detaches, as every other change does.
        detach();
        return;
    }
    if (&other == this) {
        // Appending to itself: the source must survive the growth of the buffer.
        ByteArray copy(other.constData(), other.size());
        push_back(copy.constData(), copy.size());
        return;
    }
    push_back(other.constData(), other.size());
}
}
