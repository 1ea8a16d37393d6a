#pragma once

#include "global/types/color.h"

#include "draw/types/drawdata.h"

namespace orva::draw {
class Painter;

// Replays a recorded drawing through a painter's provider.
class DrawDataPaint
{
public:
    // A valid colour replaces the colour of every state's pen and brush (not the pens and
    // brushes recorded with paths). The provider keeps the settings of the last record.
    static void paint(Painter* painter, const DrawDataPtr& data, const Color& overlay = Color());
};
}
