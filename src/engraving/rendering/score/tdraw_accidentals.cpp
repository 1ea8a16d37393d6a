// Accidentals, articulations, arpeggios, chord lines and parentheses.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const Accidental*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Articulation*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Fermata*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Breath*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Arpeggio*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const ChordBracket*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const ChordLine*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Parenthesis*, Painter*, const PaintOptions&)
{
}
