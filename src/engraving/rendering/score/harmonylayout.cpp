#include "harmonylayout.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void HarmonyLayout::layoutHarmony(const Harmony* item, Harmony::LayoutData* ldata, const LayoutContext&)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}

void HarmonyLayout::layoutModifierParentheses(const Harmony*)
{
}

void HarmonyLayout::autoplaceHarmony(Harmony*)
{
}
