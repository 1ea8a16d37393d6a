#include "markerlayout.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void MarkerLayout::layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext&)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}
