#include "guitarbendlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void GuitarBendLayout::layoutHoldLine(GuitarBendHoldSegment*, LayoutContext&)
{
}
