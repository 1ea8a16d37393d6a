// Slurs and ties.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const SlurSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const TieSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const LaissezVibSegment*, Painter*, const PaintOptions&)
{
}
