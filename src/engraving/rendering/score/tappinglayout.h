#pragma once

// Layout of tapping marks and their half slurs.

#include "engraving/dom/tapping.h"

#include "layoutcontext.h"

namespace tes::engraving {
class MStyle;
class TappingHalfSlur;
}

namespace tes::engraving::rendering::score {
//! A tapping mark is a symbol or a "T" and, for the left hand, half slurs into its chord.
class TappingLayout
{
public:
    static void layoutTapping(Tapping* item, Tapping::LayoutData* ldata, LayoutContext& ctx);
    static void layoutLeftHandTapping(Tapping* item, Tapping::LayoutData* ldata, const MStyle& style, bool tabStaff,
                                      LayoutContext& ctx);
    static void layoutRightHandTapping(Tapping* item, Tapping::LayoutData* ldata, const MStyle& style, bool tabStaff,
                                       LayoutContext& ctx);
    static void updateHalfSlurs(Tapping* item, const MStyle& style, bool tabStaff, LayoutContext& ctx);
    static void layoutHalfSlur(Tapping* item, TappingHalfSlur* slur, LayoutContext& ctx);
};
}
