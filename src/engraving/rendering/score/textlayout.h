#pragma once

// Lays out the rich text of every text item: measures each line fragment by fragment,
// stacks and aligns the lines, places the text in its container and builds its shapes.

#include "engraving/dom/textbase.h"

namespace tes::engraving::rendering::score {
class LayoutContext;

class TextLayout
{
public:
    //! Resets the position (below the staff for a text placed below) and lays the text out.
    static void layoutBaseTextBase(const TextBase* item, TextBase::LayoutData* ldata);
    static void layoutBaseTextBase(TextBase* item, LayoutContext& ctx);

    //! Lays the lines out and places the text in its container; the position stays.
    static void layoutBaseTextBase1(const TextBase* item, TextBase::LayoutData* ldata);
    static void layoutBaseTextBase1(TextBase* item, const LayoutContext& ctx);

    //! Measures one line: fragment positions, its shape and its line spacing.
    static void layoutTextBlock(TextBlock* block, const TextBase* item);
    //! Aligns every line within width layoutWidth and collects their shapes into textShape.
    static void textHorizontalLayout(const TextBase* item, Shape& textShape, double layoutWidth,
                                     TextBase::LayoutData* ldata);
    //! One rectangle per character, without owner.
    static void computeTextHighResShape(const TextBase* item, TextBase::LayoutData* ldata);
    //! Spreads the words of a line so that it is width wide.
    static void justifyLine(const TextBase* item, TextBlock* block, double width);
    //! How far a music-text fragment of a marker is raised to centre on the cap height.
    static double musicSymbolBaseLineAdjust(const TextBlock* block, const TextBase* item, const TextFragment& f,
                                            size_t fragmentIdx);
};
}
