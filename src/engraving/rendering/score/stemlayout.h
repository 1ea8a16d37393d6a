#pragma once

#include "global/types/geometry.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class Rest;
class StaffType;
}

namespace tes::engraving::rendering::score {
class StemLayout
{
public:
    //! The staff position (quarter spaces) a stem end must reach to overlap the staff enough.
    static int minStaffOverlap(bool up, int staffLines, int beamCount, bool hasHook, int beamSpacing, bool useWideBeams,
                               bool isFullSize);
    //! The stem's attachment point on the page.
    static orva::PointF stemPos(const Chord* item);
    //! The stem's x relative to the chord.
    static double stemPosX(const Chord* item);
    //! The stem position on a tablature staff, in spatium units.
    static orva::PointF tabStemPos(const Chord* item, const StaffType* staffType);

    //! The default stem length in page units, measured from the chord's far note.
    static double calcDefaultStemLength(Chord* item, const LayoutContext& ctx);
    //! Quarter spaces.
    static int calcMinStemLength(Chord* item, const LayoutContext& ctx);
    static int stemLengthBeamAddition(const Chord* item, const LayoutContext& ctx);
    //! How many quarter spaces a stem ending that far beyond the short-stem start may lose.
    static int maxReduction(const Chord* item, const LayoutContext& ctx, int extension);
    //! 1 when a stem ending at that position would stop in the middle of a space, else 0.
    static int stemOpticalAdjustment(const Chord* item, int stemEndPosition);
    static int calc4BeamsException(const Chord* item, int stemLength);
    //! Spatium units.
    static double tabStemLength(const Chord* item, const StaffType* staffType);
    //! Tremolo strokes plus, when beamed, the hooks of the duration.
    static int beamCount(const Chord* item);

    static double stemPosX(const Rest* item);
    static double stemPosX(const ChordRest* item);
    static orva::PointF stemPos(const Rest* item);
    static orva::PointF stemPos(const ChordRest* item);
    //! Spatium units.
    static double tabRestStemPosY(const ChordRest* item, const StaffType* staffType);

private:
    static double tabStemPosY(bool up, bool half, const StaffType* staffType);
};
}
