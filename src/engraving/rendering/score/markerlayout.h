#pragma once

#include "engraving/dom/marker.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class MarkerLayout
{
public:
    static void layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
};
}
