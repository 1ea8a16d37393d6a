#pragma once

#include <vector>

#include "engraving/infrastructure/shape.h"

namespace tes::engraving {
class Accidental;
class Chord;
class EngravingItem;
class PaddingTable;
}

namespace tes::engraving::rendering::score {
class LayoutContext;

//! The working state of one stacking run over the accidentals of one staff in one segment.
//! Lives for that run only; the results stay in the accidentals' layout data.
struct AccidentalsLayoutContext {
    //! Takes over both lists, sorts the accidentals top-down and reserves the working room.
    AccidentalsLayoutContext(std::vector<Accidental*>&& accidentals, std::vector<Chord*>&& chords);

    void initConstants();

    std::vector<Accidental*> accidentals;
    std::vector<Chord*> chords;
    std::vector<std::vector<Accidental*> > subChords;
    std::vector<Accidental*> stackedAccidentals;
    Shape accidentalsShape;
    Shape chordsShape;
    unsigned subChordCount = 1;

    double spatium = 0.0;
    double xVerticalPadding = 0.0;
    double xVerticalPaddingBetweenSharps = 0.0;
    double verticalClearanceTolerance = 0.0;
    double additionalPaddingForVerticalsValue = 0.0;
    double displacementGap = 0.0;
    double verticalSetTolerance = 0.0;
    double ledgerLineKerning = 0.0;
    double flatBeforeLowerNotePadding = 0.0;
    double fourthKerning = 0.0;
    double fourthKerningWithNatural = 0.0;

    bool orderFollowsNoteDisplacement = false;
    bool alignOctavesAcrossSubChords = false;
    bool keepSecondsTogether = false;
    bool alignOffsetOctaves = false;
    double accidentalDistance = 0.0;
    //! The score's padding table; null gives no table padding.
    const PaddingTable* paddingTable = nullptr;
};

//! Stacks the accidentals of the chords of one staff in one segment into columns left of the
//! note heads, clear of each other and of heads, stems and ledger lines. Static operations only.
class AccidentalsLayout
{
public:
    //! The entry: places every accidental of the chords (their layout x, box, shape, stacking values).
    static void layoutAccidentals(const std::vector<Chord*>& chords, LayoutContext& ctx);

    // Collection and the run as a whole
    static void collectAccidentals(std::vector<Chord*> chords, std::vector<Accidental*>& stackable,
                                   std::vector<Accidental*>& redundant, std::vector<Accidental*>& unstacked);
    static bool accidentalIsRedundant(const Accidental* acc, const std::vector<Accidental*>& list);
    static void sortTopDown(std::vector<Accidental*>& accidentals);
    static void doAccidentalPlacement(AccidentalsLayoutContext& ctx);
    static void createChordsShape(AccidentalsLayoutContext& ctx);
    static void findOctavesAndSeconds(AccidentalsLayoutContext& ctx);
    static bool isOctave(const Accidental* a, const Accidental* b);
    static bool keepAccidentalsCloseToChord(const Chord* chord);
    static double xPosRelativeToSegment(const Accidental* acc);
    static void setXposRelativeToSegment(Accidental* acc, double x);
    static void layoutSubChord(std::vector<Accidental*>& subChord, AccidentalsLayoutContext& ctx);

    // Sub-chords and vertical sets
    static void splitIntoSubChords(AccidentalsLayoutContext& ctx);
    static void mergeAdjacentSubGroupsIfTooSmall(AccidentalsLayoutContext& ctx);
    static void mergeSubGroupsWithOctavesAcross(AccidentalsLayoutContext& ctx);
    static void verticallyAlignAccidentals(AccidentalsLayoutContext& ctx);
    static void alignVerticalSets(std::vector<std::vector<Accidental*> >& sets, AccidentalsLayoutContext& ctx);

    // Column ordering
    static void computeOrdering(std::vector<Accidental*>& subChord, AccidentalsLayoutContext& ctx);
    static void determineStackingOrder(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx);
    static std::vector<std::vector<Accidental*> > splitIntoPriorityGroups(const std::vector<Accidental*>& accidentals,
                                                                         AccidentalsLayoutContext& ctx);
    static std::vector<std::vector<Accidental*> > splitAccordingToNoteDisplacement(
        const std::vector<Accidental*>& accidentals, AccidentalsLayoutContext& ctx);
    static std::vector<std::vector<Accidental*> > splitAccordingToAccidDisplacement(
        const std::vector<Accidental*>& accidentals, AccidentalsLayoutContext& ctx);
    static std::vector<std::vector<Accidental*> > groupAccidentalsByNoteXPos(const std::vector<Accidental*>& accidentals);
    static std::vector<std::vector<Accidental*> > groupAccidentalsByXPos(const std::vector<Accidental*>& accidentals,
                                                                        AccidentalsLayoutContext& ctx);
    static void moveOctavesToSecondGroup(std::vector<std::vector<Accidental*> >& groups);
    static void moveSecondsInSameGroup(std::vector<std::vector<Accidental*> >& groups);
    static void computeStandardOrdering(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx);
    static void computeCompactOrdering(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx);
    static void computeOrderingWithLeastColumns(std::vector<Accidental*>& group, AccidentalsLayoutContext& ctx);
    //! The highest column index the ordering would fill (0 for up to one accidental).
    static int estimateColumns(const std::vector<Accidental*>& ordering, const AccidentalsLayoutContext& ctx);
    static bool canFitInSameColumn(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx);
    //! Applies the user's stacking-order offsets; an offset past either end is clamped and
    //! written back to the accidental (files may carry such offsets).
    static void applyOrderingOffsets(std::vector<Accidental*>& accidentals);

    // Stacking distances
    static void stackAccidental(Accidental* acc, AccidentalsLayoutContext& ctx);
    //! How far the accidental (shape in segment coordinates) must move left to clear the
    //! chord; 0 when either shape is empty.
    static double minAccidentalToChordDistance(const Accidental* acc, const Shape& accShape,
                                               const AccidentalsLayoutContext& ctx);
    static double minAccidentalToAccidentalGroupDistance(Accidental* acc, Shape accShape, const Shape& groupShape,
                                                         const AccidentalsLayoutContext& ctx);
    static double computePadding(const Accidental* acc, const EngravingItem* item, const AccidentalsLayoutContext& ctx);
    static double additionalPaddingForVerticals(const Accidental* acc, const EngravingItem* item,
                                                const AccidentalsLayoutContext& ctx);
    static double kerningLimitationsIntoChord(const Accidental* acc, const Shape& accShape, const ShapeElement& element,
                                              const AccidentalsLayoutContext& ctx);
    static bool isExceptionOfFourth(const Accidental* a, const Accidental* b);
    static double kerningOfFourth(const Shape& accShape, const ShapeElement& element,
                                  const AccidentalsLayoutContext& ctx);
    static double horizontalPadding(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx);
    static double verticalPadding(const Accidental* a, const Accidental* b, const AccidentalsLayoutContext& ctx);
    static bool isExceptionOfNaturalsSixth(const Accidental* a, const Accidental* b);
    static void checkZeroColumn(Accidental* acc, const AccidentalsLayoutContext& ctx);
};
}
