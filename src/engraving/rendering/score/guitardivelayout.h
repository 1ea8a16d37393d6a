#pragma once

#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class GuitarBend;
}

namespace tes::engraving::rendering::score {
class GuitarDiveLayout
{
public:
    //! Links successive dives of the system's guitar bends on tablature staves.
    static void updateDiveSequences(const std::vector<GuitarBend*>& bends, LayoutContext& ctx);
};
}
