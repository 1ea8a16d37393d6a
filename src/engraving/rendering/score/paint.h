#pragma once

// Painting of laid-out pages through the framework painter.

#include <vector>

#include "global/types/geometry.h"

#include "engraving/rendering/iscorerenderer.h"

namespace orva::draw {
class Painter;
}

namespace tes::engraving {
class EngravingItem;
class Score;
}

namespace tes::engraving::rendering::score {
class Paint
{
public:
    using ScorePaintOptions = IScoreRenderer::ScorePaintOptions;

    //! The first page's size in inches; the style's page size while there are no pages.
    static orva::SizeF pageSizeInch(const Score* score);
    //! The size in inches of the page the options start at, trimmed as they ask.
    static orva::SizeF pageSizeInch(const Score* score, const ScorePaintOptions& opt);

    //! Paints the page range of the options, page after page, each page one object group
    //! "page_<index>" on the painter.
    static void paintScore(orva::draw::Painter* painter, Score* score, const ScorePaintOptions& opt);

    //! Paints the items in stacking order; hidden items only where they may be shown.
    static void paintItems(orva::draw::Painter& painter, const std::vector<const EngravingItem*>& items, const PaintOptions& opt);
    //! Paints one item at its page position, unless its layout says not to draw it.
    static void paintItem(orva::draw::Painter& painter, const EngravingItem* item, const PaintOptions& opt);
};
}
