#pragma once

#include "engraving/dom/fbox.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/vbox.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
//! Frames: horizontal, vertical, text and fret-diagram frames.
class BoxLayout
{
public:
    static void layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx);
};
}
