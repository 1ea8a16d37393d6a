#pragma once

// Layout of the items of one segment and one staff that do not depend on the
// measure's final width: signatures, clefs, bar lines, chord sizes, drum-set
// heads, stem directions and stems.

#include "engraving/dom/engravingobject.h"

namespace tes::engraving {
class Segment;
class Staff;
}

namespace tes::engraving::rendering::score {
class LayoutConfiguration;
class LayoutContext;

class SegmentLayout
{
public:
    //! Clef, key signature, time signature, ambitus or bar line of the track.
    static void layoutMeasureIndependentElements(const Segment& segment, track_idx_t track, const LayoutContext& ctx);

    // The operations below act on the tracks [startTrack, endTrack) of a chord-rest segment.
    static void setChordMag(const Staff* staff, const Segment& segment, track_idx_t startTrack, track_idx_t endTrack,
                            const LayoutConfiguration& conf);
    static void checkStaffMoveValidity(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack);
    static void layoutChordDrumset(const Staff* staff, const Segment& segment, track_idx_t startTrack, track_idx_t endTrack,
                                   const LayoutConfiguration& conf);
    static void computeChordsUp(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack, const LayoutContext& ctx);
    static void layoutChordsStem(const Segment& segment, track_idx_t startTrack, track_idx_t endTrack, const LayoutContext& ctx);
};
}
