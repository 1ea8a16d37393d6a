#pragma once

#include "global/types/geometry.h"

#include "layoutcontext.h"

namespace tes::engraving {
class GuitarBend;
class GuitarBendHoldSegment;
class GuitarBendSegment;
class Note;
class SLine;
class System;
}

namespace tes::engraving::rendering::score {
class GuitarBendLayout
{
public:
    //! Gives the bend (or its hold line) one segment per system it touches and lays them out;
    //! with a system, only the segment on that system.
    static void updateSegmentsAndLayout(SLine* line, LayoutContext& ctx, System* system);
    static void layoutStandardStaff(GuitarBendSegment* item, LayoutContext& ctx);
    static void layoutTabStaff(GuitarBendSegment* item, LayoutContext& ctx);
    static void layoutAngularBend(GuitarBendSegment* item, LayoutContext& ctx);
    static void layoutSlightBend(GuitarBendSegment* item);
    static void computeUp(GuitarBend* item);
    static void computeIsInside(GuitarBend* item);
    static void avoidBadStaffLineIntersection(const GuitarBendSegment* item, orva::PointF& point);
    static void adjustX(const GuitarBendSegment* item, orva::PointF& startPos, orva::PointF& endPos, const Note* startNote,
                        const Note* endNote);
    static void layoutHoldLine(GuitarBendHoldSegment* item, LayoutContext& ctx);
    //! Whether a pre-bend, grace-note bend or pre-dive is drawn from its end note.
    static bool startOnEndNote(const GuitarBend* item);
};
}
