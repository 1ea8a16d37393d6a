#include "debugpaint.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void DebugPaint::paintPageDebug(orva::draw::Painter&, const Page*, const std::vector<const EngravingItem*>&)
{
}

void DebugPaint::paintElementDebug(orva::draw::Painter&, const EngravingItem*)
{
}
