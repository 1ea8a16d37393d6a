#pragma once

#include "engraving/types/fraction.h"

namespace tes::engraving {
class Score;
}

namespace tes::engraving::rendering::score {
//! The entry of the layout engine.
class ScoreLayout
{
public:
    //! Lays out the score for the ticks st to et; a negative et, or the largest
    //! fraction, means to the end of the score.
    static void layoutRange(Score* score, const Fraction& st, const Fraction& et);
};
}
