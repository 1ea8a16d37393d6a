#pragma once

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
}

namespace tes::engraving::rendering::single {
//! Draws one item on its own, at the painter's origin, from its layout data.
class SingleDraw
{
public:
    static void drawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt);
};
}
