#pragma once

#include "global/types/bytearray.h"

namespace tes::engraving {
//! Audio attached to a score, kept as the encoded bytes of its container entry.
class Audio
{
public:
    const orva::ByteArray& data() const { return m_data; }
    void setData(const orva::ByteArray& data) { m_data = data; }

private:
    orva::ByteArray m_data;
};
}
