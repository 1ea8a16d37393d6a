#include "restlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void RestLayout::layoutRest(const Rest*, Rest::LayoutData*, const LayoutContext&)
{
}

void RestLayout::fillShape(const Rest*, Rest::LayoutData*, const LayoutConfiguration&)
{
}
