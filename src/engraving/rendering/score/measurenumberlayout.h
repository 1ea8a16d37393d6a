#pragma once

#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Segment;
}

namespace tes::engraving::rendering::score {
//! Places measure numbers and multi-measure-rest ranges against the bar lines of their measure.
class MeasureNumberLayout
{
public:
    static void layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, const LayoutContext& ctx);
    static void layoutMeasureNumberBase(const MeasureNumberBase* item, MeasureNumberBase::LayoutData* ldata);
    //! The bar-line segment the number is placed against; null when there is none in reach.
    static const Segment* refBarlineSegment(const MeasureNumber* item, bool alignToBarline, AlignH hPlacement);
    static void checkBarlineCollisions(const MeasureNumber* item, const Segment* refBarlineSegment, AlignH hPlacement,
                                       MeasureNumber::LayoutData* ldata);
    static void layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, const LayoutContext& ctx);
};
}
