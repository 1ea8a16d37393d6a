#pragma once

// The autoplacement step that ends the layout of segment- and measure-anchored items,
// in one place for the item layouts.

#include "engraving/dom/engravingitem.h"

namespace tes::engraving::rendering::score {
inline void tlayoutAutoplaceSegmentElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above)
{
    // Skyline avoidance is not available yet: the item keeps its computed place.
    (void)item;
    (void)ldata;
    (void)above;
}

inline void tlayoutAutoplaceMeasureElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above)
{
    (void)item;
    (void)ldata;
    (void)above;
}
}
