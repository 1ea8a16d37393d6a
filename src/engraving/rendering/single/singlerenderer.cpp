/*
 * Hands layout to SingleLayout and drawing to SingleDraw unchanged, and keeps no state of its own
 * between calls.
 */
#include "singlerenderer.h"

#include "singledraw.h"
#include "singlelayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

void SingleRenderer::layoutItem(EngravingItem* item)
{
    SingleLayout::layoutItem(item);
}

void SingleRenderer::drawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt)
{
    SingleDraw::drawItem(item, painter, opt);
}
