// Rests, multi-measure rests and measure repeats.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const Rest*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const DeadSlapped*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const MMRest*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const MeasureRepeat*, Painter*, const PaintOptions&)
{
}
