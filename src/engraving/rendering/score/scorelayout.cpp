// Score layout entry point: lays out a range of the score (or the whole of it) in the score's
// view mode (pages, one horizontal line, or one vertical column), clearing the systems and
// pages the range rebuilds first. After it, every page, system and item of the range is placed.

#include "scorelayout.h"

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/measurebase.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/system.h"

#include "layoutcontext.h"
#include "pagelayout.h"
#include "scorehorizontalviewlayout.h"
#include "scoreverticalviewlayout.h"
#include "scorepageviewlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace scorelayout_detail {
// "To the end": negative, or the largest fraction (compared by cross multiplication).
bool isOpenEnd(const Fraction& et)
{
    if (et < Fraction(0, 1)) {
        return true;
    }
    // A file can give any denominator: the product must not overflow.
    int64_t largest = 0;
    if (__builtin_mul_overflow(et.denominator(), int64_t(2147483647), &largest)) {
        return false;
    }
    return et.numerator() == largest;
}

void clearSystemsAndPages(Score* score)
{
    for (System* s : score->systems()) {
        delete s;
    }
    score->systems().clear();
    for (Page* p : score->pages()) {
        delete p;
    }
    score->pages().clear();
}

void runLayout(Score* score, const Fraction& st, const Fraction& et)
{
    LayoutContext ctx(score);
    ctx.markAsLayoutRun();
    Fraction stick = st;
    Fraction etick = et;

    const LayoutMode mode = ctx.conf().options().mode;
    const bool horizontal = mode == LayoutMode::LINE || mode == LayoutMode::HORIZONTAL_FIXED;
    if (!score->last() || (horizontal && !score->firstMeasure())) {
        LOGD() << "empty score";
        clearSystemsAndPages(score);
        PageLayout::getNextPage(ctx);
        return;
    }

    LayoutState& state = ctx.mutState();
    state.layoutAll = stick <= Fraction(0, 1) && isOpenEnd(etick);
    if (stick < Fraction(0, 1)) {
        stick = Fraction(0, 1);
    }
    if (isOpenEnd(etick)) {
        etick = score->last()->endTick();
    }

    switch (mode) {
    case LayoutMode::PAGE:
    case LayoutMode::FLOAT:
        ScorePageViewLayout::layoutPageView(score, ctx, stick, etick);
        break;
    case LayoutMode::LINE:
    case LayoutMode::HORIZONTAL_FIXED:
        ScoreHorizontalViewLayout::layoutHorizontalView(score, ctx, stick, etick);
        break;
    case LayoutMode::SYSTEM:
        ScoreVerticalViewLayout::layoutVerticalView(score, ctx, stick, etick);
        break;
    }
    // The context ends here: processed spanners are finished and the views told.
}
}

void ScoreLayout::layoutRange(Score* score, const Fraction& st, const Fraction& et)
{
    PROFILE_FUNCTION();
    if (!score) {
        return;
    }

    // Changes that layout itself makes are not edits.
    score->cmdState().lock();
    score->createPaddingTable();
    scorelayout_detail::runLayout(score, st, et);
    score->cmdState().unlock();
}
