#pragma once

#include <vector>

#include "engraving/dom/beam.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class Measure;
}

namespace tes::engraving::rendering::score {
class BeamLayout
{
public:
    //! Lays out a beam and the stems of its chords.
    static void layout(Beam* item, LayoutContext& ctx);
    //! The page y of the beam's anchor at the chord-rest.
    static double chordBeamAnchorY(const Beam* item, const ChordRest* cr);

    // Segments and beamlets
    static void createBeamSegments(Beam* item, LayoutContext& ctx, const std::vector<ChordRest*>& chordRests);
    static void createBeamSegment(Beam* item, ChordRest* startCr, ChordRest* endCr, int level, bool frenchStyleBreaks);
    static void createBeamletSegment(Beam* item, LayoutContext& ctx, ChordRest* cr, bool isBefore, int level);
    static bool calcIsBeamletBefore(const Beam* item, Chord* chord, int i, int level, bool isAfter32Break,
                                    bool isAfter64Break);

    // Beams across measure boundaries, as system collection needs them
    static void restoreBeams(Measure* m, LayoutContext& ctx);
    static void breakCrossMeasureBeams(Measure* m, LayoutContext& ctx);
    static bool measureMayHaveBeamsJoinedIntoNext(const Measure* m);
};
}
