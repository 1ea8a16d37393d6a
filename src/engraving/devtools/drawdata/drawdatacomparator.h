#pragma once

#include "global/io/path.h"
#include "global/types/ret.h"

#include "draw/types/drawdata.h"

namespace tes::engraving {
//! Code of a comparison whose recordings differ.
inline constexpr int kDrawdataDifferent = 3101;

class DrawDataComparator
{
public:
    //! Code 0 when equal; kDrawdataDifferent, "drawdata is different" and the difference
    //! written to diffFile when not; the read's failure when a file cannot be read.
    static orva::Ret compare(const orva::io::path_t& ref, const orva::io::path_t& test, const orva::io::path_t& diffFile);
    static orva::draw::Diff compare(const orva::draw::DrawDataPtr& ref, const orva::draw::DrawDataPtr& test);
};
}
