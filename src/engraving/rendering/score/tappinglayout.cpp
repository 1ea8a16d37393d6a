#include "tappinglayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void TappingLayout::layoutTapping(Tapping*, Tapping::LayoutData*, LayoutContext&)
{
}
