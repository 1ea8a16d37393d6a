#pragma once

#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/beambase.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class ChordRest;
}

namespace tes::engraving::rendering::score {
//! The geometry shared by beams and two-chord tremolos: anchors, slant, valid positions.
class BeamTremoloLayout
{
public:
    using LayoutData = BeamBase::LayoutData;
    using ChordBeamAnchorType = BeamBase::ChordBeamAnchorType;
    using NotePosition = BeamBase::NotePosition;

    static void setupLData(const BeamBase* item, LayoutData* ldata, const LayoutContext& ctx);
    static bool calculateAnchors(const BeamBase* item, LayoutData* ldata, const LayoutContext& ctx,
                                 const std::vector<ChordRest*>& chordRests, const std::vector<NotePosition>& notePositions);
    static bool calculateAnchorsCross(const BeamBase* item, LayoutData* ldata, const LayoutConfiguration& conf);

    static double chordBeamAnchorX(const LayoutData* ldata, const ChordRest* chord, ChordBeamAnchorType anchorType);
    static double chordBeamAnchorY(const LayoutData* ldata, const ChordRest* chord);
    static orva::PointF chordBeamAnchor(const LayoutData* ldata, const ChordRest* chord, ChordBeamAnchorType anchorType);

    static void extendStem(const LayoutData* ldata, Chord* chord, double addition);
    static int minStemLength(const ChordRest* cr, const LayoutData* ldata);
    static int strokeCount(const LayoutData* ldata, const ChordRest* cr);

    static int getMaxSlope(const LayoutData* ldata);
    static int getSlopeConstraint(const LayoutData* ldata, int startNote, int endNote);
    static int computeDesiredSlant(const BeamBase* item, const LayoutData* ldata, int startNote, int endNote,
                                   const std::vector<ChordRest*>& fragmentChords, int targetLine, int dictator,
                                   int pointer);
    static int getTargetStaffLine(const LayoutData* ldata, const LayoutContext& ctx, const Chord* startChord,
                                  const Chord* endChord, int staffLines, int fragmentStaff, int beamStaff);
    static void offsetBeamToRemoveCollisions(const BeamBase* item, const LayoutData* ldata,
                                             const std::vector<ChordRest*>& chordRests, int& dictator, int& pointer,
                                             double startX, double endX, bool isFlat, bool isStartDictator);
    static void offsetBeamWithAnchorShortening(const LayoutData* ldata, const std::vector<ChordRest*>& chordRests,
                                               int& dictator, int& pointer, int staffLines, bool isStartDictator,
                                               int stemLengthDictator, int targetLine);
    static void setSmallInnerBeamPos(const LayoutData* ldata, int& dictator, int& pointer, int staffLines, bool isFlat,
                                     bool isSmall, const LayoutContext& ctx);
    static void setValidBeamPositions(const LayoutData* ldata, int& dictator, int& pointer, int beamCountD,
                                      int beamCountP, int staffLines, bool isStartDictator, bool isFlat,
                                      bool isAscending);
};
}
