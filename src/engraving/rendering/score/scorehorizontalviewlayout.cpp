#include "scorehorizontalviewlayout.h"

#include "engraving/dom/score.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ScoreHorizontalViewLayout::layoutHorizontalView(Score*, LayoutContext&, const Fraction&, const Fraction&)
{
}
