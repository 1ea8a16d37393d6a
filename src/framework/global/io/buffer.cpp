/*
 * Stores IODevice's data in a ByteArray reached through m_ref. m_ref points either to the buffer's
 * own m_data or to an array the caller lends, and every data operation goes through it.
 */
#include "buffer.h"

#include <cstring>

using namespace orva;
using namespace orva::io;

Buffer::Buffer()
    : m_ref(&m_data)
{
}

Buffer::Buffer(size_t size)
    : m_ref(&m_data), m_data(size)
{
}

Buffer::Buffer(const uint8_t* data, size_t size)
    : m_ref(&m_data), m_data(data, size)
{
}

// A lent array must outlive the buffer, and writes change the caller's array directly.
Buffer::Buffer(ByteArray* ba)
    : m_ref(ba ? ba : &m_data)
{
}

Buffer::Buffer(ByteArray&& ba)
    : m_ref(&m_data), m_data(std::move(ba))
{
}

bool Buffer::doOpen(OpenMode)
{
    return true;
}

size_t Buffer::dataSize() const
{
    return m_ref->size();
}

const uint8_t* Buffer::rawData() const
{
    return m_ref->constData();
}

bool Buffer::resizeData(size_t size)
{
    m_ref->resize(size);
    return true;
}

size_t Buffer::writeData(const uint8_t* data, size_t len)
{
    // data() detaches a buffer shared with other arrays, so their bytes stay.
    std::memcpy(m_ref->data() + pos(), data, len);
    return len;
}
