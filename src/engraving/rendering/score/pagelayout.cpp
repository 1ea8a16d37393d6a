#include "pagelayout.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/page.h"
#include "engraving/dom/score.h"
#include "engraving/dom/system.h"

#include "systemlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void PageLayout::getNextPage(LayoutContext& ctx)
{
    LayoutState& st = ctx.mutState();
    std::vector<Page*>& pages = ctx.mutDom().pages();
    if (st.pageIdx < pages.size()) {
        st.page = pages[st.pageIdx];
        st.page->systems().clear();
    } else {
        st.page = Factory::createPage(ctx.dom().rootItem());
        pages.push_back(st.page);
    }
    st.page->setNo(static_cast<int>(st.pageIdx));
    ++st.pageIdx;
}

void PageLayout::collectPage(LayoutContext& ctx)
{
    LayoutState& st = ctx.mutState();
    while (st.curSystem && st.page) {
        st.page->appendSystem(st.curSystem);
        st.prevSystem = st.curSystem;
        st.curSystem = SystemLayout::collectSystem(ctx);
    }
}

void PageLayout::layoutPage(LayoutContext&, Page*, double, double)
{
}

void PageLayout::distributeStaves(LayoutContext&, Page*, double)
{
}
