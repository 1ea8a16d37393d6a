#pragma once

// Diagnostic overlays over a painted page, switched on by the configuration's debugging
// options.

#include <vector>

#include "global/types/color.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Page;
}

namespace tes::engraving::rendering::score {
//! A colour of its own for an address, the same for the same address within a run; its
//! blue component never falls below 90.
orva::Color colorForPointer(const void* p);

class DebugPaint
{
public:
    //! The overlays of a page, after its items are painted.
    static void paintPageDebug(orva::draw::Painter& painter, const Page* page, const std::vector<const EngravingItem*>& items);
    //! The overlays of one painted item.
    static void paintElementDebug(orva::draw::Painter& painter, const EngravingItem* item);
};
}
