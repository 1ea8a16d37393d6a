#include "scorerenderer.h"

#include "engraving/dom/score.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/textbase.h"

#include "harmonylayout.h"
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

void ScoreRenderer::layoutText1(TextBase* item, bool asPlainText) const
{
    if (!item) {
        return;
    }
    LayoutContext ctx(item->score());
    if (!asPlainText && item->type() == ElementType::HARMONY) {
        Harmony* harmony = static_cast<Harmony*>(item);
        HarmonyLayout::layoutHarmony(harmony, harmony->mutldata(), ctx);
    } else {
        TextLayout::layoutBaseTextBase1(item, item->mutldata());
    }
}
