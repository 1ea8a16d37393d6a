// Staff marks, frames, images and symbols.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const StaffLines*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const StaffState*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const StaffTypeChange*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const IndicatorIcon*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Spacer*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const LayoutBreak*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Box*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Image*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Symbol*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const FSymbol*, Painter*, const PaintOptions&)
{
}
