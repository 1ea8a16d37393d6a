#include "measurenumberlayout.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void MeasureNumberLayout::layoutMeasureNumber(const MeasureNumber* item, MeasureNumber::LayoutData* ldata, LayoutContext&)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}

void MeasureNumberLayout::layoutMMRestRange(const MMRestRange* item, MMRestRange::LayoutData* ldata, LayoutContext&)
{
    TextLayout::layoutBaseTextBase(item, ldata);
}
