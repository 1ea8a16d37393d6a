#pragma once

#include "engraving/dom/rest.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class RestLayout
{
public:
    //! Lays out a rest: symbol from duration and staff, vertical position, dots.
    static void layoutRest(const Rest* item, Rest::LayoutData* ldata, const LayoutContext& ctx);
    static void fillShape(const Rest* item, Rest::LayoutData* ldata, const LayoutConfiguration& conf);
};
}
