#pragma once

#include <vector>

#include "global/types/geometry.h"
#include "draw/types/transform.h"

#include "engraving/dom/slurtie.h"
#include "engraving/infrastructure/shape.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class HammerOnPullOff;
class LaissezVib;
class LaissezVibSegment;
class Note;
class PartialTie;
class PartialTieSegment;
class Segment;
class Slur;
class SlurSegment;
class SlurTie;
class SlurTieSegment;
class SpannerSegment;
class System;
class Tie;
class TieSegment;
class TremoloTwoChord;

//! The two end points of a slur or tie, relative to the system of the segment being laid out,
//! with the systems of the start and end chords.
struct SlurTiePos {
    orva::PointF p1;
    System* system1 = nullptr;
    orva::PointF p2;
    System* system2 = nullptr;
};
}

namespace tes::engraving::rendering::score {
class SlurTieLayout
{
public:
    // Slurs across systems
    //! Builds the slur's segments on the systems it crosses.
    static void createSlurSegments(Slur* item, LayoutContext& ctx);
    //! Lays out the slur's segment in the system and returns it (or null).
    static SlurSegment* layoutSystem(Slur* item, System* system, LayoutContext& ctx);
    static void computeUp(Slur* slur, LayoutContext& ctx);
    static bool isDirectionMixture(const Chord* c1, const Chord* c2, LayoutContext& ctx);
    static void adjustSlurFloatingEndPointAngles(SlurSegment* segment, orva::PointF& p1, orva::PointF& p2, bool startIsHanging,
                                                 bool endIsHanging);
    static void layoutSegment(SlurSegment* segment, const orva::PointF& p1, const orva::PointF& p2);
    static bool shouldHideSlurSegment(const SlurSegment* segment);
    static void adjustOverlappingSlurs(const std::vector<SpannerSegment*>& spannerSegments);

    // Slur end points at chords
    static void slurPos(Slur* slur, SlurTiePos* sp, LayoutContext& ctx);
    static void fixArticulations(const Slur* slur, orva::PointF& pt, const Chord* c, double up, bool stemSide);
    static bool stemSideForBeam(Slur* slur, bool start);
    static void avoidPreBendsOnTab(const Chord* sc, const Chord* ec, SlurTiePos* sp);
    static void adjustForTappingHalfSlurs(const Slur* slur, SlurTiePos* sp, const Note* endNote);
    //! The stem lengths of a two-chord tremolo's first and second chord, lengthened for its strokes.
    static double defaultStemLengthStart(TremoloTwoChord* tremolo);
    static double defaultStemLengthEnd(TremoloTwoChord* tremolo);

    // Slur collision avoidance
    static void avoidCollisions(SlurSegment* segment, orva::PointF& pp1, orva::PointF& p2, orva::PointF& p3, orva::PointF& p4,
                                orva::draw::Transform& toSystemCoordinates, double slurAngle);
    static Shape getSegmentShapes(SlurSegment* segment, ChordRest* startCR, ChordRest* endCR);
    static Shape getSegmentShape(SlurSegment* segment, Segment* seg, ChordRest* startCR, ChordRest* endCR);
    static void addMinClearanceToShapes(Shape& shape, double spatium, bool up, const ChordRest* startCR, const ChordRest* endCR);
    static double computeArcClearance(double spatium, double slurLengthInSp, double angle);
    static void computeAdjustmentBalance(const SlurSegment* segment, const ChordRest* startCR, const ChordRest* endCR,
                                         double& leftBalance, double& rightBalance);
    static double computeAdjustmentStep(int upSign, double spatium, double slurLengthInSp);
    static bool hasArticulationAbove(const SlurSegment* segment, const ChordRest* cr);
    static void adjustEndPoints(SlurSegment* segment);

    // Curves and thickness
    static void computeBezier(SlurSegment* segment, orva::PointF shoulderOffset = orva::PointF());
    static void computeBezier(TieSegment* segment, orva::PointF shoulderOffset = orva::PointF());
    static void computeMidThickness(SlurTieSegment* segment, double slurTieLengthInSp);
    static void fillShape(SlurTieSegment* segment, double slurTieLengthInSp);
    static double computeShoulderHeight(const SlurSegment* segment, double slurLengthInSp, const orva::PointF& shoulderOffset);
    static bool isOverBeams(Slur* slur);

    // Ties
    static TieSegment* layoutTieFor(Tie* item, System* system);
    static TieSegment* layoutTieBack(Tie* item, System* system, LayoutContext& ctx);
    static bool tieSegmentShouldBeSkipped(const Tie* item);
    static void calculateDirection(Tie* item);
    static void calculateIsInside(Tie* item);
    static orva::PointF computeDefaultStartOrEndPoint(const Tie* tie, Grip startOrEnd);
    static void computeStartAndEndSystem(Tie* item, SlurTiePos& slurTiePos);
    static void correctForCrossStaff(Tie* tie, SlurTiePos& sPos, SpannerSegmentType type);
    static void forceHorizontal(Tie* tie, SlurTiePos& sPos);
    static void adjustX(TieSegment* tieSegment, SlurTiePos& sPos, Grip startOrEnd);
    static void adjustXforLedgerLines(TieSegment* tieSegment, bool start, const Chord* chord, const Note* note,
                                      const orva::PointF& chordSystemPos, double padding, double& resultingX);
    static void adjustYforLedgerLines(TieSegment* tieSegment, SlurTiePos& sPos);
    static void adjustY(TieSegment* tieSegment);
    static double noteOpticalCenterForTie(const Note* note, bool up);
    static bool hasEndPointAboveNote(const TieSegment* tieSegment);
    //! How far the segment must move away from its notes so that its ink clears the heads of the
    //! other voices on its staff it passes; 0 when it is clear or when no move within reach
    //! would clear them.
    static double otherVoicesClearance(const TieSegment* tieSegment);
    static void addLineAttachPoints(TieSegment* segment);
    static void addLineAttachPoints(PartialTieSegment* segment);
    static void resolveVerticalTieCollisions(const std::vector<TieSegment*>& segments);

    // Laissez vibrer and partial ties
    static void layoutLaissezVibChord(Chord* chord, LayoutContext& ctx);
    static LaissezVibSegment* createLaissezVibSegment(LaissezVib* item);
    static void calculateLaissezVibX(LaissezVibSegment* segment, SlurTiePos& sPos, bool smuflLayout);
    static void calculateLaissezVibY(LaissezVibSegment* segment, SlurTiePos& sPos);
    static TieSegment* layoutPartialTie(PartialTie* item);
    static TieSegment* createPartialTieSegment(PartialTie* item);
    static void setPartialTieEndPos(PartialTie* item, SlurTiePos& sPos);
};
}
