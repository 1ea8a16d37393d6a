#pragma once

// Automatic placement: moves an item vertically away from its staff until it clears
// what is already placed on that side (the staff's skyline), and turns a user's
// manual move of an autoplaced item into an offset, placement or distance change.

#include "global/types/geometry.h"
#include "engraving/dom/engravingitem.h"

namespace tes::engraving {
class SpannerSegment;
}

namespace tes::engraving::rendering::score {
class Autoplace
{
public:
    //! Shifts an item anchored to a segment clear of its staff's skyline; with add,
    //! the item's shape joins the skyline.
    static void autoplaceSegmentElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above,
                                        bool add);
    //! The same for an item anchored to a measure.
    static void autoplaceMeasureElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above,
                                        bool add);
    //! The same for one segment of a spanner; the skyline is not changed.
    static void autoplaceSpannerSegment(const SpannerSegment* item, EngravingItem::LayoutData* ldata, double spatium);

    //! Applies a pending manual move to offset and placement; the vertical part of a
    //! relative move still to be handled, 0 otherwise.
    static double rebaseOffset(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool keepX);
    //! Turns a pending move into a change of the minimum distance; true when the offset was rebased.
    static bool rebaseMinDistance(const EngravingItem* item, EngravingItem::LayoutData* ldata, double& md, double& yd,
                                  double sp, double rebase, bool above, bool fix);

    //! Records a manual move of an item.
    static void setOffsetChanged(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool v, bool absolute,
                                 const orva::PointF& diff);

    //! Whether an item already in the skyline (second) is no obstacle for the item being placed.
    static bool itemsShouldIgnoreEachOther(const EngravingItem* itemToAutoplace, const EngravingItem* itemInSkyline);
};
}

// Item editing records manual moves through the layout's autoplace.
namespace tes::engraving {
using rendering::score::Autoplace;
}
