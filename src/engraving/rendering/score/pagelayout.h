#pragma once

#include "layoutcontext.h"

namespace tes::engraving {
class Page;
}

namespace tes::engraving::rendering::score {
class PageLayout
{
public:
    //! Prepares the state's page for filling (reused or new).
    static void getNextPage(LayoutContext& ctx);
    //! Fills the page, starting with curSystem, and runs the page-level passes.
    static void collectPage(LayoutContext& ctx);
    static void layoutPage(LayoutContext& ctx, Page* page, double restHeight, double footerPadding);
    static void distributeStaves(LayoutContext& ctx, Page* page, double footerPadding);
};
}
