#pragma once

#include "global/types/geometry.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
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
};
}
