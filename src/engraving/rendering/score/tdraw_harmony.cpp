// Chord symbols, figured bass, tapping and sound flags.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const Harmony*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const FiguredBass*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Tapping*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const SoundFlag*, Painter*, const PaintOptions&)
{
}
