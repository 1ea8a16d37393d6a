#pragma once

#include <array>
#include <set>
#include <vector>

#include "global/types/geometry.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Accidental;
class Articulation;
class Beam;
class Measure;
class MeasureRepeat;
class Note;
class Parenthesis;
class Segment;
class Slur;
class Spanner;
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
    //! The largest number of augmentation dots of each direction.
    int upDots = 0;
    int downDots = 0;
};

//! The horizontal offsets decided for the up-stem and down-stem voices of a segment staff.
struct OffsetInfo {
    double upOffset = 0.0;
    double downOffset = 0.0;
    double centerUp = 0.0;
    double centerDown = 0.0;
    double oversizeUp = 0.0;
    double oversizeDown = 0.0;
    //! Extra shift of the voice that must clear the other voice's dots, and the room already there.
    double dotAdjust = 0.0;
    double dotAdjustThreshold = 0.0;
    //! Added together with the up offset (down adjust) and with the down offset (up adjust).
    double centerAdjustUp = 0.0;
    double centerAdjustDown = 0.0;
    //! The tracks whose chords take their direction's offset.
    std::set<track_idx_t> tracksToAdjust;
};

//! Widens top and bottom to the vertical range parentheses around the parenthesis's item must cover.
void calcParenTopBottom(const Parenthesis* item, double& top, double& bottom, LayoutContext& ctx);

class ChordLayout
{
private:
    //! Dot side of each note of a segment staff (notes lowest first).
    static void setDotPositions(const std::vector<Note*>& notes);
    static void layoutChordElements(Chord* item, LayoutContext& ctx, double chordX);
    static void layoutArpeggios(Chord* item, LayoutContext& ctx, double mag, double chordX, double lll, const Note* leftmost,
                                const std::vector<Accidental*>& visibleAccidentals);
    static void alignRightHandFingerings(Chord* item);

public:
    //! Lays out one chord: heads on their lines, stem, hook, dots, shape.
    static void layout(Chord* item, LayoutContext& ctx);

    // Pitched and tablature chords
    static void layoutPitched(Chord* item, LayoutContext& ctx);
    static void layoutTablature(Chord* item, LayoutContext& ctx);
    //! Dots, note elements and generated-parentheses wish of one note.
    static void layoutNote2(Note* item, LayoutContext& ctx);

    // Stem direction under a beam or a two-chord tremolo
    static bool computeUpBeamCase(const Chord* item, Beam* beam);
    static bool computeUpTremoloCase(const Chord* item, TremoloTwoChord* trem, const LayoutContext& ctx);

    // Heads of one segment and staff
    //! Mirrors heads in seconds; returns the largest right edge of the heads that stay.
    static double layoutChords2(std::vector<Note*>& notes, bool up, LayoutContext& ctx);
    //! Places the heads (x and y) and the dot columns; notes lowest first.
    static void layoutChords3(const std::vector<Chord*>& chords, const std::vector<Note*>& notes, const Staff* staff,
                              LayoutContext& ctx);
    static void skipAccidentals(Segment* segment, track_idx_t startTrack, track_idx_t endTrack);

    // Augmentation dots
    static void placeDots(const std::vector<Chord*>& chords, const std::vector<Note*>& notes);
    static void getNoteListForDots(Chord* c, std::vector<Note*>& topDownNotes, std::vector<Note*>& bottomUpNotes,
                                   std::vector<int>& anchoredDots);
    static void setDotX(const std::vector<Chord*>& chords, const std::array<double, 12>& dotPos, const Staff* staff,
                        double upDotPosX, double downDotPosX);
    static bool chordHasDotsAllInvisible(const Chord* c);

    static void layoutLedgerLines(const std::vector<Chord*>& chords, LayoutContext& ctx);
    static void layoutLvArticulation(Chord* item, LayoutContext& ctx);
    static void createParenGroups(Chord* chord);

    // Shapes by item kind
    static void fillShape(const Chord* item, ChordRest::LayoutData* ldata);
    static void fillShape(const MeasureRepeat* item, ChordRest::LayoutData* ldata, const LayoutConfiguration& conf);

    // Grace notes and spanners of a chord
    static void appendGraceNotes(Chord* chord);
    static void repositionGraceNotesAfter(Segment* segment, size_t tracks);
    static void layoutSpanners(Chord* chord, LayoutContext& ctx);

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
    //! The stem direction the drum set gives the chord's top note on a drum staff; auto elsewhere,
    //! or when the drum set has no direction for it.
    static DirectionV drumsetStemDirection(const Chord* item);
    //! Whether the staff has more than one voice over the span when stem directions are decided:
    //! a voice shown, and on tablature also a voice hidden (not a gap).
    static bool hasVoicesForStems(const Measure* m, const Staff* staff, const Fraction& tick, const Fraction& len);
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
    //! Empties the line attach points of every note of the measure's chords and grace chords.
    static void clearLineAttachPoints(Measure* measure);
    //! Registers a note-to-note line's ends with its start and end notes.
    static void addLineAttachPoints(Spanner* spanner);
};
}
