#pragma once

#include "engraving/dom/tapping.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TappingLayout
{
public:
    static void layoutTapping(Tapping* item, Tapping::LayoutData* ldata, LayoutContext& ctx);
};
}
