#pragma once

#include "engraving/dom/tuplet.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TupletLayout
{
public:
    //! Lays out the tuplet's bracket and number.
    static void layout(Tuplet* item, LayoutContext& ctx);
    //! Lays out the nested tuplets first, then the tuplet.
    static void layoutTupletAndNestedTuplets(Tuplet* item, LayoutContext& ctx);
    //! Makes or refreshes the tuplet's number text.
    static void createNumber(Tuplet* item, LayoutContext& ctx);
};
}
