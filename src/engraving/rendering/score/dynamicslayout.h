#pragma once

// Layout of dynamics against their segment, their glyph and the bar lines near them.

#include "engraving/dom/dynamic.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
//! Places dynamics against their segment: the text, the glyph optically on the note, the glyph
//! kept in place inside custom text, anchoring to the end of the previous item and bar lines.
class DynamicsLayout
{
public:
    static void layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf);
    //! The text, the snapping links and the centring steps.
    static void doLayoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf);
    //! How far to move left so that the standard glyph inside custom text stays where it would be alone.
    static double computeCustomTextOffset(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf);
    static void layoutDynamicToEndOfPrevious(const Dynamic* item, Dynamic::LayoutData* ldata);
    static void manageBarlineCollisions(const Dynamic* item, Dynamic::LayoutData* ldata);
};
}
