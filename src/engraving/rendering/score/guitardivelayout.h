// The layout of whammy-bar dives, dips and scoops on standard and tablature staves.
#pragma once

#include <vector>

#include "global/types/geometry.h"

#include "layoutcontext.h"

namespace tes::engraving {
class GuitarBend;
class GuitarBendSegment;
class LineSegment;
class Note;
}

namespace tes::engraving::rendering::score {
//! Whammy-bar dives, dips and scoops: the sequences of dives on tablature that share levels,
//! their lines above or on the staff, and the dip and scoop shapes of both staff kinds.
class GuitarDiveLayout
{
public:
    //! Links successive dives of the system's guitar bends on tablature staves.
    static void updateDiveSequences(const std::vector<GuitarBend*>& bends, LayoutContext& ctx);
    //! A dive, pre-dive, dip or scoop on a tablature staff.
    static void layoutDiveTabStaff(GuitarBendSegment* item, LayoutContext& ctx);

    // End points of a dive line, in system coordinates
    static orva::PointF computeStartPosAboveStaff(const GuitarBendSegment* item, LayoutContext& ctx);
    static orva::PointF computeEndPosAboveStaff(const GuitarBendSegment* item, LayoutContext& ctx);
    static orva::PointF computeStartPosOnStaff(const GuitarBendSegment* item, LayoutContext& ctx);
    static orva::PointF computeEndPosOnStaff(const GuitarBendSegment* item, LayoutContext& ctx);

    //! The note's box together with its parentheses, relative to the note.
    static orva::RectF getNoteAndParenthesesShape(const Note* note);
    //! The hold line or dive segment on this system that the dive continues from; null when none.
    static LineSegment* findPrevHoldOrBendSegment(const GuitarBendSegment* item, bool skipFullReleaseDive);

    //! The dip's V above its note (both staff kinds).
    static void layoutDip(GuitarBendSegment* item, LayoutContext& ctx);
    //! The scoop symbol before its note (both staff kinds).
    static void layoutScoop(GuitarBendSegment* item);
};
}
