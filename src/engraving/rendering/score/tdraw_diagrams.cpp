// Fret diagrams and string tunings.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const FretDiagram*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const StringTunings*, Painter*, const PaintOptions&)
{
}
