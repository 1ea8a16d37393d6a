#pragma once

#include "engraving/rendering/isinglerenderer.h"

namespace tes::engraving::rendering::single {
//! Lays out and draws one item on its own; holds no state and only forwards.
class SingleRenderer : public ISingleRenderer
{
public:
    void layoutItem(EngravingItem* item) override;
    void drawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt) override;
};
}
