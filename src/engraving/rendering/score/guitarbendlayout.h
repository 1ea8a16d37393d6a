// The layout of guitar bends and their hold lines on standard and tablature staves (the dives of
// a whammy bar are in guitardivelayout.h).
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
    //! Tablature: the curve from the fret mark up to an arrow above the staff, with its label.
    static void layoutBendTabStaff(GuitarBendSegment* item, LayoutContext& ctx);
    //! Where the curve leaves its fret mark, in system coordinates (h the height above the staff,
    //! q a quarter space, ah the arrow's height).
    static orva::PointF computeStartPos(const GuitarBendSegment* item, const Note* note, double h, double q, double ah);
    //! Where the arrow's tip stands; inherited is where the previous bend of a chain ended (zero
    //! when none).
    static orva::PointF computeEndPos(const GuitarBendSegment* item, const Note* note, double h, double q, double ah, double aw,
                                      const orva::PointF& start, const orva::PointF& inherited);
    //! Two bends from one chord with different labels: the one from the lower string steps aside.
    static void checkConflictWithOtherBends(GuitarBendSegment* item);
    static void layoutHoldLine(GuitarBendHoldSegment* item, LayoutContext& ctx);
    //! Whether a pre-bend, grace-note bend or pre-dive is drawn from its end note.
    static bool startOnEndNote(const GuitarBend* item);
    //! The note's position in its system: its own, its chord's, segment's and measure's added.
    static orva::PointF noteSystemPos(const Note* n);
};
}
