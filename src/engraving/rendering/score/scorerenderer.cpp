#include "scorerenderer.h"

#include "engraving/dom/score.h"
#include "engraving/dom/textbase.h"

#include "layoutcontext.h"
#include "scorelayout.h"
#include "scorepageviewlayout.h"
#include "textlayout.h"
#include "tlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ScoreRenderer::layoutScore(Score* score, const Fraction& st, const Fraction& et) const
{
    ScoreLayout::layoutRange(score, st, et);
}

void ScoreRenderer::layoutHeadersFooters(Score* score) const
{
    if (!score) {
        return;
    }
    LayoutContext ctx(score);
    const LayoutMode mode = ctx.conf().options().mode;
    if (mode == LayoutMode::PAGE || mode == LayoutMode::FLOAT) {
        ScorePageViewLayout::layoutHeadersFooters(ctx);
    }
}

void ScoreRenderer::layoutItem(EngravingItem* item) const
{
    doLayoutItem(item);
}

void ScoreRenderer::doLayoutItem(EngravingItem* item) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    TLayout::layoutItem(item, ctx);
}

void ScoreRenderer::layoutText1(TextBase* item, bool base) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    if (base) {
        TextLayout::layoutBaseTextBase1(item, item->mutldata());
    } else {
        TextLayout::layoutBaseTextBase(item, ctx);
    }
}
