// Ambitus, bagpipe embellishments, tablature durations and editing aids.

#include "tdraw.h"

#include "draw/painter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Painter;

void TDraw::draw(const Ambitus*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const BagpipeEmbellishment*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const TabDurationSymbol*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const ActionIcon*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const Lasso*, Painter*, const PaintOptions&)
{
}

void TDraw::draw(const TimeTickAnchor*, Painter*, const PaintOptions&)
{
}
