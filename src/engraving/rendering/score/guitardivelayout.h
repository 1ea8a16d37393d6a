#pragma once

#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class GuitarBend;
class GuitarBendSegment;
}

namespace tes::engraving::rendering::score {
class GuitarDiveLayout
{
public:
    //! Links successive dives of the system's guitar bends on tablature staves.
    static void updateDiveSequences(const std::vector<GuitarBend*>& bends, LayoutContext& ctx);
    //! The dip's V above its note (both staff kinds).
    static void layoutDip(GuitarBendSegment* item, LayoutContext& ctx);
    //! The scoop symbol before its note (both staff kinds).
    static void layoutScoop(GuitarBendSegment* item);
};
}
