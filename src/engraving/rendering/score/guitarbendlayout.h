#pragma once

#include "layoutcontext.h"

namespace tes::engraving {
class GuitarBendHoldSegment;
}

namespace tes::engraving::rendering::score {
class GuitarBendLayout
{
public:
    static void layoutHoldLine(GuitarBendHoldSegment* item, LayoutContext& ctx);
};
}
