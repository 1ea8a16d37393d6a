#pragma once

#include "engraving/dom/marker.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
//! Places segno, coda, fine and the other markers against the bar lines of their measure.
class MarkerLayout
{
public:
    static void layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
    static void doLayoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
    //! How far to move left so that the symbol inside custom text stays where it would be alone.
    static double computeCustomTextOffset(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx);
};
}
