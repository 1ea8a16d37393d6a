#pragma once

// The edit-mode renderer: grips, control polygons, text cursors and selections drawn over the
// item being edited.

#include "global/modularity/imoduleinterface.h"

#include "engraving/rendering/paintoptions.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class EditData;
}

namespace tes::engraving::rendering {
class IEditModeRenderer : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(tes::engraving::rendering::IEditModeRenderer)

public:
    virtual ~IEditModeRenderer() = default;

    //! Draws the overlays of the edited item; currentViewScaling is the view's zoom over the
    //! interface scaling, so that a pen of 2 / scaling looks two interface pixels wide.
    virtual void drawItem(const EngravingItem* item, orva::draw::Painter* painter, EditData& ed, double currentViewScaling,
                          const PaintOptions& opt) = 0;
};
}
