#include "headerfooterlayout.h"

#include "engraving/dom/page.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void HeaderFooterLayout::layoutHeaderFooter(LayoutContext&, Page*)
{
}
