#pragma once

#include "global/types/bytearray.h"
#include "global/types/string.h"

namespace tes::engraving {
//! Audio attached to a score, kept as the encoded bytes of its container entry.
class Audio
{
public:
    const orva::ByteArray& data() const { return m_data; }
    void setData(const orva::ByteArray& data) { m_data = data; }

    // The score file names its audio by path (score writer)
    const orva::String& path() const { return m_path; }
    void setPath(const orva::String& path) { m_path = path; }

private:
    orva::ByteArray m_data;
    orva::String m_path;
};
}
