#pragma once

// Rules shared by beams and two-chord tremolos: where the main stroke starts and ends.
//
// Heights are worked out in whole quarter spaces (qs) measured down from the top staff line
// of the staff the beam is measured against, so that every rule is integer arithmetic:
//
//      -4  ............  (one space above the staff)
//       0  ------------  top line
//       4  ------------
//       8  ------------  middle line of five
//      12  ------------
//      16  ------------  bottom line
//
// Two ends: the dictator (the end nearest the beam side, which governs) and the pointer (the
// other end). A flat beam has dictator == pointer. A beam line inside the staff may straddle a
// line (residue 0), hang from it (1) or sit on it (3) but never float mid-space (2); which of 1
// and 3 an end accepts depends on the slant so that the beam's wedge against the line stays
// visible. Every search moves away from the notes and is capped: outside the staff band every
// position is valid, so a search ends well before the cap on any real staff.

#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/beambase.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Beam;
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

    //! Values of the record's cross-staff beam position.
    static constexpr int kCrossNone = 0;
    static constexpr int kCrossBetween = 1;
    static constexpr int kCrossNotesBelow = 2;
    static constexpr int kCrossNotesAbove = 3;

    //! Fills the record of a beam or two-chord tremolo (not its anchors); logs and leaves it for
    //! any other item.
    static void setupLData(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutContext& ctx);
    //! Sets both anchors from the notes; false (anchors at 0, 0) when there is nothing to anchor.
    static bool calculateAnchors(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutContext& ctx,
                                 const std::vector<ChordRest*>& chordRests,
                                 const std::vector<BeamBase::NotePosition>& notes);

    //! Anchor x relative to the item's page x; non-finite parts become 0 in the point form.
    static orva::PointF chordBeamAnchor(const BeamBase::LayoutData* ldata, const ChordRest* cr, BeamBase::ChordBeamAnchorType type);
    static double chordBeamAnchorX(const BeamBase::LayoutData* ldata, const ChordRest* cr, BeamBase::ChordBeamAnchorType type);
    //! Page y of the main stroke's centre line at the chord-rest.
    static double chordBeamAnchorY(const BeamBase::LayoutData* ldata, const ChordRest* cr);
    //! Lengthens the chord's stem to the stroke line plus the addition (page units).
    static void extendStem(const BeamBase::LayoutData* ldata, Chord* chord, double addition);

    // Counting and slant
    static int strokeCount(const BeamBase::LayoutData* ldata, const ChordRest* cr);
    //! The largest stroke count among the chords; 0 without chords.
    static int getBeamCount(const BeamBase::LayoutData* ldata, const std::vector<ChordRest*>& chordRests);
    //! In quarter spaces; a count above 8 is logged and treated as 8 beams (30).
    static int minStemLength(const ChordRest* cr, const BeamBase::LayoutData* ldata);
    static bool computeTremoloUp(const BeamBase::LayoutData* ldata);
    //! Slant limit in quarter spaces by the beam's horizontal extent.
    static int getMaxSlope(const BeamBase::LayoutData* ldata);
    //! 0 free, 1 flat, 2 one quarter space.
    static int getSlopeConstraint(const BeamBase::LayoutData* ldata, const BeamBase::NotePosition& start,
                                  const BeamBase::NotePosition& end);
    static int computeDesiredSlant(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                   const BeamBase::NotePosition& start, const BeamBase::NotePosition& end,
                                   std::vector<const Chord*> chordsOnStaff, int targetLine, int dictator, int pointer);
    static int getTargetStaffLine(const BeamBase::LayoutData* ldata, const LayoutContext& ctx, const Chord* startChord,
                                  const Chord* endChord, int staffLines, int measuredStaff, int beamStaff);
    static void addMiddleLineSlant(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int beamCount,
                                   int middleLine, int interval, int desiredSlant);
    static void add8thSpaceSlant(BeamBase::LayoutData* ldata, orva::PointF& dictatorAnchor, int dictator, int pointer,
                                 int beamCount, int interval, int middleLine, bool isFlat);
    static bool noSlope(const Beam* beam);
    //! Places a beam that has chords on both of its sides; false for any other beam.
    static bool calculateAnchorsCross(const BeamBase* item, BeamBase::LayoutData* ldata, const LayoutConfiguration& conf);

    // Valid positions and collision offsets (quarter spaces)
    static bool isBeamInsideStaff(int pos, int staffLines, bool narrowBand);
    static bool isValidBeamPosition(bool up, int pos, bool isStart, bool isAscending, bool isFlat, int staffLines,
                                    bool isOuter);
    static int getOuterBeamPosOffset(const BeamBase::LayoutData* ldata, int innerBeam, int beamCount, int staffLines);
    static bool is64thBeamPositionException(int beamSpacing, int& pos, int staffLines);
    static int findValidBeamOffset(const BeamBase::LayoutData* ldata, int outer, int beamCount, int staffLines, bool isStart,
                                   bool isAscending, bool isFlat);
    static void setValidBeamPositions(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int beamCountD,
                                      int beamCountP, int staffLines, bool isStartDictator, bool isFlat, bool isAscending);
    static void setSmallInnerBeamPos(const BeamBase::LayoutData* ldata, int& dictator, int& pointer, int staffLines,
                                     bool isFlat, bool isSmall, const LayoutContext& ctx);
    static void offsetBeamWithAnchorShortening(const BeamBase::LayoutData* ldata, const std::vector<ChordRest*>& chordRests,
                                               int& dictator, int& pointer, int staffLines, bool isStartDictator,
                                               int stemLengthDictator, int targetLine);
    static void offsetBeamToRemoveCollisions(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                             const std::vector<ChordRest*>& chordRests, int& dictator, int& pointer,
                                             double startX, double endX, bool isFlat, bool isStartDictator);
    //! What the valid-position rule knows of a beam's two ends.
    struct BeamEnds {
        int countD = 0;
        int countP = 0;
        int staffLines = 5;
        bool isFlat = false;
        bool isAscending = false;
        bool grace = false; // grace beams may lie anywhere
    };
    //! Keeps a beam's strokes clear of the ink around them that is not its own: the heads of the
    //! other voices of its staff and the grace notes inside the group. Both ends move alike to the
    //! nearest place, farther from the notes or as near as the least stem lengths allow, that
    //! clears the ink and that the valid-position rule keeps; the beam stays where it is when four
    //! spaces either way do not clear it.
    static void offsetBeamToClearInk(const BeamBase* item, const BeamBase::LayoutData* ldata,
                                     const std::vector<ChordRest*>& chordRests, int& dictator, int& pointer,
                                     double startX, double endX, bool isStartDictator, const BeamEnds& ends);
};
}
