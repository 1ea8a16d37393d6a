#pragma once

// Layout of frames: horizontal frames inside a system, vertical, text and
// fretboard-diagram frames as systems of their own.

#include "engraving/dom/fbox.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/vbox.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class BoxLayout
{
public:
    //! By the frame's type; anything else is not a frame and is left alone.
    static void layoutBox(const Box* item, Box::LayoutData* ldata, LayoutContext& ctx);
    static void layoutBaseBox(const Box* item, Box::LayoutData* ldata, LayoutContext& ctx);
    static void layoutHBox(const HBox* item, HBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutHBox2(HBox* item, LayoutContext& ctx);
    static void layoutVBox(const VBox* item, VBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutTBox(const TBox* item, TBox::LayoutData* ldata, LayoutContext& ctx);
    static void layoutFBox(const FBox* item, FBox::LayoutData* ldata, LayoutContext& ctx);
};
}
