// Bends and tremolo bars.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const Bend*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const TremoloBar*, Painter*, const PaintOptions&)
{
}
