#pragma once

#include <utility>

#include "layoutcontext.h"

namespace tes::engraving {
class Measure;
class MeasureBase;
class Segment;
}

namespace tes::engraving::rendering::score {
class MeasureLayout
{
public:
    //! Steps the cursor by one measure-base, then lays out the new current one.
    static void getNextMeasure(LayoutContext& ctx);
    //! Steps the cursor by one measure-base without laying anything out.
    static void moveToNextMeasure(LayoutContext& ctx);
    //! The first pass over the current measure-base.
    static void layoutMeasure(MeasureBase* currentMB, LayoutContext& ctx);
    static void computePreSpacingItems(Measure* m, LayoutContext& ctx);
    static void updateGraceNotes(Measure* measure, LayoutContext& ctx);
    static void layoutMeasureElements(Measure* m, LayoutContext& ctx);
    static void layoutStaffLines(Measure* m, LayoutContext& ctx);
    static void layout2(Measure* item, LayoutContext& ctx);
    //! Where the measure's content starts (after its header segments) and ends.
    static std::pair<double, double> getMeasureStartEndPos(const Measure* measure, const Segment* firstCrSeg,
                                                           staff_idx_t staffIdx, bool isMMRest, bool endAtAnyItem,
                                                           const LayoutContext& ctx);
};
}
