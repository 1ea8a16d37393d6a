#include "measurelayout.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/measurebase.h"
#include "engraving/dom/segment.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void MeasureLayout::getNextMeasure(LayoutContext& ctx)
{
    moveToNextMeasure(ctx);
    if (ctx.state().curMeasure) {
        layoutMeasure(ctx.mutState().curMeasure, ctx);
    }
}

void MeasureLayout::moveToNextMeasure(LayoutContext& ctx)
{
    LayoutState& st = ctx.mutState();
    st.prevMeasure = st.curMeasure;
    st.curMeasure = st.nextMeasure;
    if (!st.curMeasure) {
        st.nextMeasure = nullptr;
        return;
    }
    MeasureBase* next = st.curMeasure->next();
    if (!ctx.conf().options().showVerticalFrames) {
        while (next && !next->isMeasure()) {
            next = next->next();
        }
    }
    st.nextMeasure = next;
}

void MeasureLayout::layoutMeasure(MeasureBase* currentMB, LayoutContext& ctx)
{
    ctx.mutState().tick = currentMB->endTick();
}

void MeasureLayout::computePreSpacingItems(Measure*, LayoutContext&)
{
}

void MeasureLayout::updateGraceNotes(Measure*, LayoutContext&)
{
}

void MeasureLayout::layoutMeasureElements(Measure*, LayoutContext&)
{
}

void MeasureLayout::layoutStaffLines(Measure*, LayoutContext&)
{
}

void MeasureLayout::layout2(Measure*, LayoutContext&)
{
}

std::pair<double, double> MeasureLayout::getMeasureStartEndPos(const Measure*, const Segment*, staff_idx_t, bool, bool,
                                                               const LayoutContext&)
{
    return { 0.0, 0.0 };
}
