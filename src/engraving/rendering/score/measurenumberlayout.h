#pragma once

#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class MeasureNumberLayout
{
public:
    static void layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, LayoutContext& ctx);
    static void layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, LayoutContext& ctx);
};
}
