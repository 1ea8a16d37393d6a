#pragma once

#include "layoutcontext.h"

namespace tes::engraving {
class Page;
}

namespace tes::engraving::rendering::score {
class HeaderFooterLayout
{
public:
    //! Brings the page's header and footer texts up to date.
    static void layoutHeaderFooter(LayoutContext& ctx, Page* page);
};
}
