// Vertical view: systems collected and stacked page by page as in the page view, from the
// score's start; headers and footers are not laid out again. After it, every system stands on
// its page at its final position.

#include "scoreverticalviewlayout.h"

#include "global/profiler/profiler.h"

#include "engraving/dom/measurebase.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/system.h"

#include "measurelayout.h"
#include "pagelayout.h"
#include "scorepageviewlayout.h"
#include "systemlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void ScoreVerticalViewLayout::layoutVerticalView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et)
{
    PROFILE_FUNCTION();

    // Seeded and prepared as the page view is; the start tick stays at 0 here.
    ScorePageViewLayout::initLayoutContext(score, ctx, st, et);
    ctx.mutState().startTick = Fraction(0, 1);
    ScorePageViewLayout::prepareScore(score, ctx);

    ctx.mutState().prevMeasure = nullptr;
    PassResetLayoutData().run(score, ctx);
    MeasureLayout::getNextMeasure(ctx);
    ctx.mutState().curSystem = SystemLayout::collectSystem(ctx);
    if (ctx.state().layoutAll) {
        PassLayoutIndependentItems().run(score, ctx);
    }
    doLayout(ctx);
}

void ScoreVerticalViewLayout::doLayout(LayoutContext& ctx)
{
    for (;;) {
        PageLayout::getNextPage(ctx);
        PageLayout::collectPage(ctx);
        const LayoutState& st = ctx.state();
        const Page* page = st.page;
        const System* lastSystem = page && !page->systems().empty() ? page->systems().back() : nullptr;
        const MeasureBase* last = lastSystem && !lastSystem->measures().empty() ? lastSystem->measures().back() : nullptr;
        if (!st.curSystem || (st.rangeDone && last == st.pageOldMeasure)) {
            break;
        }
    }
    // Headers and footers are not laid out again in this view.
    ctx.mutState().redoHeadersFooters = false;
    if (Score* score = ctx.mutDom().score()) {
        ScorePageViewLayout::layoutFinished(score, ctx);
    }
}
