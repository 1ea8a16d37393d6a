#pragma once

#include "engraving/types/fraction.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Score;
}

namespace tes::engraving::rendering::score {
//! The continuous horizontal view: one endless system on one page.
class ScoreHorizontalViewLayout
{
public:
    static void layoutHorizontalView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et);
};
}
