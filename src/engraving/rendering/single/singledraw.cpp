#include "singledraw.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

void SingleDraw::drawItem(const EngravingItem*, orva::draw::Painter*, const PaintOptions&)
{
}
