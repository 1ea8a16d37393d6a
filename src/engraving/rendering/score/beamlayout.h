#pragma once

// Beams: which chord-rests share one (grouping, per measure and track) and where it lies
// (geometry, per system fragment), then its strokes level by level.

#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/beam.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class Measure;
class Rest;
}

namespace tes::engraving::rendering::score {
class BeamLayout
{
public:
    // Grouping
    //! Groups the measure's chord-rests into beams on every track and lays out each beam it completes.
    static void createBeams(LayoutContext& ctx, Measure* measure);
    static void beamGraceNotes(LayoutContext& ctx, Chord* mainNote, bool after);
    static void layoutNonCrossBeams(ChordRest* cr, LayoutContext& ctx);
    static void restoreBeams(Measure* m, LayoutContext& ctx);
    //! Splits beams running from this measure into the next, so none is drawn across a system break.
    static void breakCrossMeasureBeams(Measure* measure, LayoutContext& ctx);
    static bool measureMayHaveBeamsJoinedIntoNext(const Measure* measure);
    static bool isStartOfCrossBeam(const ChordRest* cr);
    static bool isStartOfNonCrossBeam(const ChordRest* cr);

    // Geometry
    //! The beam's direction (stem side), cross-staff state and move range, without geometry;
    //! tablature and drum staves by their own rules. Run when a member leaves the beam.
    static void layout1(Beam* item, LayoutContext& ctx);
    //! The whole beam, once its chords stand at their x: one fragment per system it crosses,
    //! each laid out by layout2.
    static void layout(Beam* item, LayoutContext& ctx);
    //! One fragment (the chord-rests of one system): stems, the beam's position and slope,
    //! its segments level by level and the stems lengthened to it.
    static void layout2(Beam* item, LayoutContext& ctx, const std::vector<ChordRest*>& chordRests, int segmentKind,
                        int fragmentIndex);
    static void layoutIfNeed(Beam* item, LayoutContext& ctx);
    static void createBeamSegments(Beam* item, LayoutContext& ctx, const std::vector<ChordRest*>& chordRests);
    static void setTremAnchors(Beam* item, LayoutContext& ctx);
    static void verticalAdjustBeamedRests(Rest* rest, Beam* beam, LayoutContext& ctx);
    static void checkCrossPosAndStemConsistency(Beam* item, LayoutContext& ctx);
    static bool computeUpForMovedCross(Beam* item);

    // Segments and beamlets
    static void createBeamSegment(Beam* item, const ChordRest* startCr, const ChordRest* endCr, int level,
                                  bool frenchStyleBreaks);
    static bool calcIsBeamletBefore(const Beam* item, const Chord* chord, int i, int level, bool isAfter32Break,
                                    bool isAfter64Break);
    static void createBeamletSegment(Beam* item, LayoutContext& ctx, ChordRest* chord, bool isBefore, int level);
    static orva::PointF chordBeamAnchor(const Beam* item, const ChordRest* chord, BeamBase::ChordBeamAnchorType anchorType);
    static double chordBeamAnchorY(const Beam* item, const ChordRest* chord);
};
}
