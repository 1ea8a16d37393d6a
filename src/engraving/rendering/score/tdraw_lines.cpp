// Lines: text-line segments, hairpins, glissandos, guitar bends, trills, vibratos, lyrics lines.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::drawTextLineBaseSegment(const TextLineBaseSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const HairpinSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const GlissandoSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const GuitarBendSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const GuitarBendHoldSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const TrillSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const VibratoSegment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const LyricsLineSegment*, Painter*, const PaintOptions&)
{
}
