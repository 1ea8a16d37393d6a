#pragma once

#include "global/serialization/json.h"
#include "global/types/bytearray.h"

namespace tes::engraving {
//! The automation curves of a score, as its container keeps them in JSON.
class Automation
{
public:
    //! Replaces the curves by those of the JSON data; data that is not a JSON
    //! document leaves no curves.
    void read(const orva::ByteArray& json);
    orva::ByteArray toJson() const;

private:
    orva::JsonDocument m_doc;
};
}
