#pragma once

#include <vector>

#include "global/types/geometry.h"

namespace tes::engraving {
class Score;
class Segment;
class System;
}

namespace tes::notation {
// Turns a range of segments into one canvas rectangle per system it touches.
class ScoreRangeUtilities
{
public:
    // One system's share of a range; both segments inclusive.
    struct RangeSection {
        engraving::System* system = nullptr;
        const engraving::Segment* startSegment = nullptr;
        const engraving::Segment* endSegment = nullptr;
    };

    // Empty when a segment is missing or the start lies after the end.
    static std::vector<orva::RectF> boundingArea(const engraving::Score* score, const engraving::Segment* startSegment,
                                                 const engraving::Segment* endSegment, size_t startStaffIndex,
                                                 size_t endStaffIndex);
    static std::vector<RangeSection> splitRangeBySections(const engraving::Segment* startSegment,
                                                          const engraving::Segment* endSegment);
    // The largest unsigned value when no staff of the system is shown.
    static size_t firstVisibleStaffIdx(const engraving::Score* score, const engraving::System* system, size_t startStaffIndex);
    static size_t lastVisibleStaffIdx(const engraving::Score* score, const engraving::System* system, size_t endStaffIndex);
};
}
