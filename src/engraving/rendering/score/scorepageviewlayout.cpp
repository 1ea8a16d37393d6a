// Page view: the layout run for pages. Measures are laid out one by one, collected into systems
// and systems onto pages; then the items that depend on the page (headers, footers, masks) follow.
// After it, every page has its systems at their final positions and its headers and footers.

#include "scorepageviewlayout.h"

#include <algorithm>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/rendering/itemtypes.h"

#include "headerfooterlayout.h"
#include "measurelayout.h"
#include "pagelayout.h"
#include "systemlayout.h"
#include "tlayout.h"
#include "layoutcontext.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace scorepageviewlayout_detail {
MeasureBase* firstToLayOut(const Score* score, const LayoutContext& ctx)
{
    return ctx.conf().options().showVerticalFrames ? score->first() : static_cast<MeasureBase*>(score->firstMeasure());
}

// The last measure-base of the last system on the page; null for no page or no system.
const MeasureBase* pageLastMeasureBase(const Page* page)
{
    if (!page || page->systems().empty()) {
        return nullptr;
    }
    const System* last = page->systems().back();
    return last->measures().empty() ? nullptr : last->measures().back();
}

void resetItem(EngravingItem* item)
{
    if (EngravingItem::LayoutData* ld = item->mutldata()) {
        ld->reset();
    }
    // The child list itself, not a copy per item: resetting changes no parent's children.
    for (EngravingObject* ch : item->children()) {
        if (ch->isEngravingItem()) {
            resetItem(static_cast<EngravingItem*>(ch));
        }
    }
}

bool isIndependentType(ElementType t)
{
    return rendering::isRendered(t, rendering::INDEPENDENT);
}

void layoutIndependent(EngravingItem* item, LayoutContext& ctx)
{
    if (item->type() == ElementType::DUMMY) {
        return;
    }
    if (isIndependentType(item->type())) {
        TLayout::layoutItem(item, ctx);
    }
    for (EngravingItem* ch : item->childrenItems()) {
        layoutIndependent(ch, ctx);
    }
}

void layoutAllHeadersFooters(LayoutContext& ctx)
{
    // A copy: header and footer layout does not change the page list, but must not
    // be able to invalidate the loop either.
    const std::vector<Page*> pages = ctx.dom().pages();
    for (Page* page : pages) {
        HeaderFooterLayout::layoutHeaderFooter(ctx, page);
    }
}
}

void ScorePageViewLayout::layoutPageView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et)
{
    PROFILE_FUNCTION();

    // 1. Seed the cursor from the range and the previous layout.
    initLayoutContext(score, ctx, st, et);
    // 2. Take out the systems (and, for a full layout, pages) that will be rebuilt.
    prepareScore(score, ctx);
    // 3. Forget the old layout of what is laid out again.
    PassResetLayoutData().run(score, ctx);
    // 4-6. Measures into systems, systems into pages.
    doLayout(ctx);
    // 7. Put systems and pages in order.
    layoutFinished(score, ctx);
}

void ScorePageViewLayout::doLayout(LayoutContext& ctx)
{
    // 4. Lay out the first measure-base and advance the cursor.
    MeasureLayout::getNextMeasure(ctx);
    // 5. Collect the first system.
    ctx.mutState().curSystem = SystemLayout::collectSystem(ctx);
    // 6. Fill pages until the score is exhausted or a page ends where it ended before.
    for (;;) {
        PageLayout::getNextPage(ctx);
        PageLayout::collectPage(ctx);
        const LayoutState& st = ctx.state();
        const MeasureBase* last = scorepageviewlayout_detail::pageLastMeasureBase(st.page);
        if (!st.curSystem) {
            break;
        }
        if (st.rangeDone && last == st.pageOldMeasure) {
            break;
        }
    }
}

void ScorePageViewLayout::initLayoutContext(const Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et)
{
    LayoutState& state = ctx.mutState();
    state.endTick = et;

    MeasureBase* m = score->tick2measure(st);
    if (!m) {
        m = score->first();
    }
    if (m) {
        if (MeasureBase* pm = m->prevMeasureMM()) {
            m = pm;
        } else if (m->prev()) {
            m = m->prev();
        }
        while (m && !m->isMeasure() && m->prev()) {
            m = m->prev();
        }
    }

    if (m && !m->system() && m->isMeasure()) {
        if (Measure* mmr = static_cast<Measure*>(m)->mmRest()) {
            LOGD() << "  don\u2019t start with mmrest";
            m = mmr;
        }
    }

    // The system that holds the start; a system missing from the list (a measure
    // still under the dummy, say) means there is nothing to reuse: full layout.
    System* sys = m ? m->system() : nullptr;
    const std::vector<System*>& systems = score->systems();
    auto sit = sys ? std::find(systems.begin(), systems.end(), sys) : systems.end();

    if (state.layoutAll || sit == systems.end()) {
        state.nextMeasure = scorepageviewlayout_detail::firstToLayOut(score, ctx);
        state.prevMeasure = nullptr;
        return;
    }

    const size_t i = static_cast<size_t>(sit - systems.begin());
    state.startTick = sys->measures().empty() ? Fraction(0, 1) : sys->measures().front()->tick();
    state.curSystem = sys;
    state.systemList.assign(sit, systems.end());
    state.page = sys->page();
    const size_t pidx = state.page ? score->pageIdx(state.page) : orva::nidx;
    state.pageIdx = pidx == orva::nidx ? 0 : pidx;

    if (i > 0 && !systems[i - 1]->measures().empty()) {
        state.nextMeasure = systems[i - 1]->measures().back()->next();
    } else {
        state.nextMeasure = scorepageviewlayout_detail::firstToLayOut(score, ctx);
    }

    const MeasureBase* next = state.nextMeasure;
    if (next && next->prevMeasure()) {
        const Measure* pm = next->prevMeasure();
        const MeasureBase* before = next->prev();
        const MeasureBase* withBreak = before ? before->mbWithPrecedingSectionBreak() : nullptr;
        const LayoutBreak* sectionBreak = withBreak ? withBreak->sectionBreakElement() : nullptr;
        if (sectionBreak && sectionBreak->startWithMeasureOne()) {
            state.measureNo = 0;
        } else {
            state.measureNo = pm->no() + (pm->irregular() ? 0 : 1);
        }
        state.tick = next->tick();
    } else {
        state.measureNo = 0;
        state.tick = Fraction(0, 1);
    }
    state.prevMeasure = nullptr;
}

void ScorePageViewLayout::prepareScore(Score* score, const LayoutContext& ctx)
{
    const LayoutState& state = ctx.state();
    std::vector<System*>& systems = score->systems();

    if (!state.layoutAll && state.curSystem) {
        auto it = std::find(systems.begin(), systems.end(), state.curSystem);
        systems.erase(it, systems.end());
        return;
    }

    for (System* s : systems) {
        for (Bracket* b : s->brackets()) {
            if (b->selected()) {
                score->selection().remove(b);
                if (BracketItem* bi = b->bracketItem()) {
                    bi->setSelected(true);
                }
                score->setSelectionChanged(true);
            }
        }
        s->setParent(nullptr);
    }

    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        mb->setParent(nullptr);
        if (mb->isMeasure()) {
            if (Measure* mmr = static_cast<Measure*>(mb)->mmRest()) {
                mmr->moveToDummy();
            }
        }
    }

    for (System* s : systems) {
        delete s;
    }
    systems.clear();
    for (Page* p : score->pages()) {
        delete p;
    }
    score->pages().clear();
}

void ScorePageViewLayout::layoutFinished(Score* score, LayoutContext& ctx)
{
    LayoutState& state = ctx.mutState();
    if (state.curSystem) {
        Page* p = state.curSystem->page();
        if (p && p != state.page) {
            p->invalidateBspTree();
        }
    } else {
        for (System* s : state.systemList) {
            delete s;
        }
        state.systemList.clear();
        std::vector<Page*>& pages = score->pages();
        while (pages.size() > state.pageIdx) {
            Page* p = pages.back();
            pages.pop_back();
            delete p;
        }
    }

    std::vector<System*>& systems = score->systems();
    systems.insert(systems.end(), state.systemList.begin(), state.systemList.end());
    state.systemList.clear();

    if (state.redoHeadersFooters) {
        scorepageviewlayout_detail::layoutAllHeadersFooters(ctx);
        state.redoHeadersFooters = false;
    }
}

void ScorePageViewLayout::layoutHeadersFooters(LayoutContext& ctx)
{
    PROFILE_FUNCTION();
    doLayoutHeadersFooters(ctx);
}

void ScorePageViewLayout::doLayoutHeadersFooters(LayoutContext& ctx)
{
    scorepageviewlayout_detail::layoutAllHeadersFooters(ctx);
}

void PassResetLayoutData::doRun(Score* score, LayoutContext& ctx)
{
    const LayoutState& state = ctx.state();
    if (state.layoutAll) {
        if (RootItem* root = score->rootItem()) {
            scorepageviewlayout_detail::resetItem(root);
        }
        return;
    }
    for (MeasureBase* mb = state.nextMeasure; mb; mb = mb->next()) {
        if (mb->tick() > state.endTick) {
            break;
        }
        scorepageviewlayout_detail::resetItem(mb);
    }
}

void PassLayoutIndependentItems::doRun(Score* score, LayoutContext& ctx)
{
    if (RootItem* root = score->rootItem()) {
        scorepageviewlayout_detail::layoutIndependent(root, ctx);
    }
}
