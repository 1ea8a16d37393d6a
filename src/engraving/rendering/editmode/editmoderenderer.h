/*
 * Declares the edit-mode renderer, whose only virtual, drawItem, picks a static helper by item
 * type. Because the helpers are static and keep no state, they take everything they need through
 * parameters. The bar line, slur/tie and dynamic helpers all call, or fall back to,
 * drawEngravingItem for the grips, while drawTextBase draws the text overlay. The two draw
 * overloads paint a text block by way of its fragments. Forward declarations are enough here
 * because only pointers and references appear.
 */
#pragma once

// Drawing of the edit-mode decorations of an item.

#include "engraving/rendering/ieditmoderenderer.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class BarLine;
class Dynamic;
class SlurTieSegment;
class TextBase;
class TextBlock;
class TextFragment;
}

namespace tes::engraving::rendering::editmode {
//! Draws what edit mode shows over the edited item; holds no state.
class EditModeRenderer : public IEditModeRenderer
{
public:
    void drawItem(const EngravingItem* item, orva::draw::Painter* painter, EditData& ed, double currentViewScaling,
                  const PaintOptions& opt) override;

    // Public and static, so other code can draw plain grips for any item without going through the
    // type dispatch.
    static void drawEngravingItem(const EngravingItem* item, orva::draw::Painter* painter, EditData& ed,
                                  double currentViewScaling, const PaintOptions& opt);
    static void drawBarline(const BarLine* item, orva::draw::Painter* painter, EditData& ed, double currentViewScaling,
                            const PaintOptions& opt);
    static void drawSlurTieSegment(const SlurTieSegment* item, orva::draw::Painter* painter, EditData& ed,
                                   double currentViewScaling, const PaintOptions& opt);
    static void drawTextBase(const TextBase* item, orva::draw::Painter* painter, EditData& ed, double currentViewScaling,
                             const PaintOptions& opt);
    static void drawDynamic(const Dynamic* item, orva::draw::Painter* painter, EditData& ed, double currentViewScaling,
                            const PaintOptions& opt);

    static void draw(const TextBlock& item, const TextBase* text, orva::draw::Painter* painter);
    static void draw(const TextFragment& item, const TextBase* text, orva::draw::Painter* painter);
};
}
