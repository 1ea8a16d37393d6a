#pragma once

#include "engraving/dom/harmony.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class HarmonyLayout
{
public:
    //! Builds the render items of a chord symbol and places them.
    static void layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext& ctx);
    static void layoutModifierParentheses(const Harmony* item);
    //! Autoplaces a chord symbol, above an invisible fret diagram it belongs to.
    static void autoplaceHarmony(Harmony* item);
};
}
