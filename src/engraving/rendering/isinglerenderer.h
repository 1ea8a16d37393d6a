#pragma once

// The single-item renderer: lays out and draws one item on its own, outside any page or
// system (drag images, dropped items).

#include "global/modularity/imoduleinterface.h"

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
}

namespace tes::engraving::rendering {
class ISingleRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::ISingleRenderer)

public:
    virtual ~ISingleRenderer() = default;

    //! Gives the item a self-contained geometry of its own.
    virtual void layoutItem(EngravingItem* item) = 0;
    //! Draws the item at the painter's origin from its layout data.
    virtual void drawItem(const EngravingItem* item, orva::draw::Painter* painter, const PaintOptions& opt) = 0;
};
}
