#pragma once

#include "engraving/types/fraction.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Score;
}

namespace tes::engraving::rendering::score {
//! The vertical view: systems broken to the page width on one endless page.
class ScoreVerticalViewLayout
{
public:
    static void layoutVerticalView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et);
    //! The page loop and its end.
    static void doLayout(LayoutContext& ctx);
};
}
