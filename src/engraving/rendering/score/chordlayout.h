#pragma once

#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Articulation;
class Beam;
class Note;
class Segment;
class Slur;
class Staff;
class System;
class TremoloTwoChord;
}

namespace tes::engraving::rendering::score {
//! The chords sounding on one staff of a segment, split by stem direction.
struct ChordPosInfo {
    std::vector<Chord*> chords;
    std::vector<Note*> upStemNotes;
    std::vector<Note*> downStemNotes;
    int upVoices = 0;
    int downVoices = 0;
    double maxUpMag = 0.0;
    double maxDownMag = 0.0;
    bool upHooks = false;
    bool downHooks = false;
    bool upGrace = false;
    bool downGrace = false;
    double maxUpWidth = 0.0;
    double maxDownWidth = 0.0;
};

//! The horizontal offsets decided for the up-stem and down-stem voices of a segment staff.
struct OffsetInfo {
    double upOffset = 0.0;
    double downOffset = 0.0;
    double centerUp = 0.0;
    double centerDown = 0.0;
    double oversizeUp = 0.0;
    double oversizeDown = 0.0;
};

class ChordLayout
{
public:
    //! Lays out one chord: heads on their lines, stem, hook, dots, shape.
    static void layout(Chord* item, LayoutContext& ctx);

    // The chords of one segment and staff
    static void layoutChords1(LayoutContext& ctx, Segment* segment, staff_idx_t staffIdx);
    static ChordPosInfo calculateChordPosInfo(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack,
                                              track_idx_t partEndTrack, LayoutContext& ctx);
    static void calculateMaxNoteWidths(ChordPosInfo& posInfo, const Fraction& tick, const Staff* staff,
                                       LayoutContext& ctx);
    static OffsetInfo centreChords(const Segment* segment, ChordPosInfo& posInfo, staff_idx_t staffIdx,
                                   const Fraction& tick, LayoutContext& ctx);
    static void calculateChordOffsets(Segment* segment, staff_idx_t staffIdx, const Fraction& tick,
                                      OffsetInfo& offsets, ChordPosInfo& posInfo, LayoutContext& ctx);
    static void applyChordOffsets(Segment* segment, staff_idx_t staffIdx, track_idx_t partStartTrack,
                                  track_idx_t partEndTrack, const OffsetInfo& offsets, ChordPosInfo& posInfo,
                                  LayoutContext& ctx);
    static double centerX(const Chord* chord);

    // Stem direction
    static void computeUp(ChordRest* item, LayoutContext& ctx);
    static void computeUp(const Chord* item, ChordRest::LayoutData* ldata, const LayoutContext& ctx);
    static int computeAutoStemDirection(const std::vector<int>& noteDistances);
    static bool isChordPosBelowBeam(Chord* item, Beam* beam);
    static bool isChordPosBelowTrem(const Chord* item, TremoloTwoChord* trem);

    // Stems, ledger lines, articulations, fingering
    static void layoutStem(Chord* item, LayoutContext& ctx);
    static void updateLedgerLines(Chord* item, LayoutContext& ctx);
    static void layoutArticulations3(Chord* item, Slur* slur, LayoutContext& ctx);
    static void layoutChordBaseFingering(Chord* chord, System* system, LayoutContext& ctx);
    static bool leaveSpaceForTie(const Articulation* item);
    static void crossMeasureSetup(Chord* chord, bool on, LayoutContext& ctx);

    // Shapes
    static void fillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf);
    static void checkAndFillShape(const ChordRest* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf);
    static Shape chordRestShape(const ChordRest* item);

    // Articulations of a chord (chordlayout_articulations.cpp)
    static void layoutArticulations(Chord* item, LayoutContext& ctx);
    static void layoutArticulations2(Chord* item, LayoutContext& ctx, bool layoutOnCrossBeamSide = false);
    static void checkStartEndSlurs(Chord* chord, LayoutContext& ctx);
    static void updateLineAttachPoints(Chord* chord, bool isFirstInMeasure, LayoutContext& ctx);
};
}
