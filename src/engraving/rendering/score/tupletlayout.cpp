#include "tupletlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void TupletLayout::layout(Tuplet*, LayoutContext&)
{
}

void TupletLayout::layoutTupletAndNestedTuplets(Tuplet* item, LayoutContext& ctx)
{
    layout(item, ctx);
}

void TupletLayout::createNumber(Tuplet*, LayoutContext&)
{
}
