#include "dynamicslayout.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void DynamicsLayout::layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext&)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}
