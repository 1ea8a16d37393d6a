#pragma once

#include <utility>
#include <vector>

#include "engraving/types/fraction.h"

#include "layoutcontext.h"

namespace tes::engraving {
class ChordRest;
class Measure;
class Score;
class Segment;
class System;
}

namespace tes::engraving::rendering::score {
//! The continuous horizontal view: one endless system on one page.
class ScoreHorizontalViewLayout
{
public:
    static void layoutHorizontalView(Score* score, LayoutContext& ctx, const Fraction& st, const Fraction& et);

    //! Prepares the one page and the one system.
    static void resetSystems(LayoutContext& ctx, bool layoutAll);
    //! Puts every measure into the system and spaces it.
    static void collectLinearSystem(LayoutContext& ctx);
    //! Lays out the system's elements and the page around it.
    static void layoutLinear(LayoutContext& ctx);
    static void layoutLinear(LayoutContext& ctx, bool layoutAll);
    static void layoutSystemLockIndicators(System* system, LayoutContext& ctx);

    // The fixed time grid of HORIZONTAL_FIXED
    static void layoutSegmentsWithDuration(Measure* m, const std::vector<size_t>& visibleParts);
    //! The space before the segment and its width.
    static std::pair<double, double> computeCellWidth(const Segment* s, const std::vector<size_t>& visibleParts);
    static Fraction calculateQuantumCell(const Measure* m, const std::vector<size_t>& visibleParts);
    static ChordRest* chordRestWithMinDuration(const Segment* seg, const std::vector<size_t>& visibleParts);
};
}
