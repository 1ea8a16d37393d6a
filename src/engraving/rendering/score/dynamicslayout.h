#pragma once

#include "engraving/dom/dynamic.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class DynamicsLayout
{
public:
    static void layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext& ctx);
};
}
