#pragma once

#include "engraving/dom/textbase.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TextLayout
{
public:
    //! Lays out a text item into the given layout data: position, blocks, box and frame.
    static void layoutBaseTextBase(const TextBase* item, TextBase::LayoutData* ldata);
    //! The same into the item's own layout data.
    static void layoutBaseTextBase(TextBase* item, LayoutContext& ctx);
    //! The text's blocks and bounding box.
    static void layoutBaseTextBase1(const TextBase* item, TextBase::LayoutData* ldata);
    static void computeTextHighResShape(const TextBase* item, TextBase::LayoutData* ldata);
};
}
