#pragma once

// Horizontal spacing: places the segments of consecutive measures side by side,
// gives chord-rest segments a width that grows logarithmically with their
// duration, pushes every segment right until it clears what stands before it,
// and stretches or squeezes whole systems with a spring model.

#include <cstddef>
#include <vector>

#include "engraving/infrastructure/shape.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

#include "layoutcontext.h"

namespace tes::engraving {
class EngravingItem;
class Lyrics;
class Measure;
class MeasureBase;
class Note;
class Rest;
class Segment;
class StemSlash;
class System;
}

namespace tes::engraving::rendering::score {
//! The record passed through one spacing pass of a group of measures.
struct HorizontalSpacingContext {
    System* system = nullptr;
    double spatium = 0.0;
    //! The running x (system coordinates): the right edge of what is placed so far.
    double currentX = 0.0;
    double systemLeftMargin = 0.0;
    //! The pass spaces the finished system (margins of lyrics and time signatures).
    bool wholeSystem = false;
    //! Segments of measures before this one keep their x.
    MeasureBase* respaceFrom = nullptr;
    double durationFactor = 1.0;
    double squeezeFactor = 1.0;
    double spacingDensity = 1.0;
    bool skipMinMeasureWidth = false;
};

//! How far the right item of a pair may slide under or over the left one where the two
//! do not meet vertically.
enum class KerningType : unsigned char {
    FreeKerning = 0,
    NoKerning = 1,
    KernToLeftEdge = 2,
    KernToCentre = 3,
    KernToRightEdge = 4,
    AllowCollision = 6,
};

class HorizontalSpacing
{
public:
    struct SegmentPosition {
        Segment* segment = nullptr;
        double x = 0.0;
        bool ignored = false;
    };

    struct Spring {
        double stiffness = 0.0;
        double restWidth = 0.0;
        double activationForce = 0.0;
        Segment* segment = nullptr;
    };

    struct CrossBeamFlags {
        bool upDown = false;
        bool downUp = false;
        bool adjustable = true;
        bool opposingBeamlets = false;
        bool firstChordLower = false;
        bool stemConflict = false;
    };

    // System width fitting
    //! The running system width after spacing the last added measure; 0 when every
    //! staff is invisible or the system is empty.
    static double updateSpacingForLastAddedMeasure(System* system, bool spaceAlone = false);
    //! The system width after spacing all its measures; 0 when every staff is invisible.
    static double computeSpacingForFullSystem(System* system, double durationFactor = 1.0, double squeezeFactor = 1.0,
                                              bool skipMinMeasureWidth = false);
    //! Narrows the system step by step until width ≤ targetWidth or the steps are used up.
    static void squeezeSystemToFit(System* system, double& width, double targetWidth);
    //! The system width at the tightest whole-system squeeze, the narrowest it can be set
    //! without drawing its items over each other; leaves the system spaced that way. 0 when
    //! every staff is invisible.
    static double computeTightestSystemWidth(System* system);
    //! Stretches the chord-rest segments to the target width and re-places the measures.
    static void justifySystem(System* system, double currentWidth, double targetWidth);

    // Segment spacing
    static void spaceMeasureGroup(const std::vector<Measure*>& measureGroup, HorizontalSpacingContext& ctx);
    static std::vector<SegmentPosition> spaceSegments(const std::vector<Segment*>& segList, int startSegIdx,
                                                      HorizontalSpacingContext& ctx);
    static double getFirstSegmentXPos(Segment* segment, HorizontalSpacingContext& ctx);
    static void spaceAgainstPreviousSegments(Segment* segment, std::vector<SegmentPosition>& placedSegments,
                                             HorizontalSpacingContext& ctx);
    static bool stopCheckingPreviousSegments(const SegmentPosition& prev, const SegmentPosition& curr);
    static double chordRestSegmentNaturalWidth(Segment* segment, HorizontalSpacingContext& ctx);
    static double computeSegmentDurationStretch(const Segment* curSeg, const Segment* prevSeg);
    static double durationStretchForMMRests(const Segment* segment);
    //! slope ^ log2(4 × duration): a quarter gives 1, a half the slope, an eighth 1 / slope.
    static double durationStretchForTicks(double slope, const Fraction& ticks);
    static bool needsCueSizeSpacing(const Segment* segment);
    static void checkLyricsAgainstLeftMargin(Segment* segment, double& x, HorizontalSpacingContext& ctx);
    static void checkLyricsAgainstRightMargin(std::vector<SegmentPosition>& placedSegments,
                                              const HorizontalSpacingContext& ctx);
    static void checkLargeTimeSigAgainstRightMargin(std::vector<SegmentPosition>& placedSegments);
    static void moveRightAlignedSegments(std::vector<SegmentPosition>& placedSegments, const HorizontalSpacingContext& ctx);
    static void setPositionsAndWidths(const std::vector<SegmentPosition>& placedSegments);
    static void enforceMinimumMeasureWidths(const std::vector<Measure*>& measureGroup);
    static double computeMinMeasureWidth(const Measure* m);
    static void stretchMeasureToTargetWidth(Measure* m, double targetWidth);
    //! Adds width to the springs' segments, softest first; nothing for add ≤ 0 or no springs.
    static void stretchSegmentsToWidth(std::vector<Spring>& springs, double widthToAdd);
    static bool ignoreSegmentForSpacing(const Segment* segment);
    static bool ignoreAllSegmentsForSpacing(const std::vector<SegmentPosition>& placedSegments);

    // Minimum distances
    //! The least x offset of the right shape's origin from the left's; -max double when
    //! nothing constrains.
    static double minHorizontalDistance(const Shape& f, const Shape& s, double spatium, double squeezeFactor = 1.0);
    //! The least x offset of the right segment from the left one, at least 0.
    static double minHorizontalDistance(const Segment* f, const Segment* ns, double squeezeFactor = 1.0);
    static double computeVerticalClearance(const EngravingItem* item1, const EngravingItem* item2, double spatium);
    static double shapeSpatium(const Shape& shape);
    static double minLeft(const Segment* seg, const Shape& ls);
    static bool needsHeaderSpacingExceptions(const Segment* seg, const Segment* nextSeg);
    static void computeHangingLineWidth(const Segment* firstSeg, const Segment* nextSeg, double& width,
                                        bool systemHeaderGap, bool systemEnd);
    static double spaceLyricsAgainstBarlines(const Segment* firstSeg, const Segment* secondSeg,
                                             const HorizontalSpacingContext& ctx);
    static void checkCollisionsWithCrossStaffStems(const Segment* thisSeg, const Segment* nextSeg, std::size_t staffIdx,
                                                   double& dist);
    static double minStemDistOnNonAdjacentCross(const Segment* seg, const Segment* nextSeg);
    static CrossBeamFlags computeCrossBeamSpacing(const Segment* thisSeg, const Segment* nextSeg);
    static void applyCrossBeamSpacingCorrection(Segment* thisSeg, const Segment* nextSeg, double& width);

    // Padding and kerning
    static double computePadding(const EngravingItem* item1, const EngravingItem* item2);
    static void computeNotePadding(const Note* note, const EngravingItem* item2, double& padding, double scaling);
    static void computeLyricsPadding(const Lyrics* lyrics1, const EngravingItem* item2, double& padding);
    static void computeChordBracketPadding(const EngravingItem* item1, const EngravingItem* bracket, double& padding);
    static void computeLedgerRestPadding(const Rest* rest2, double& padding);
    static bool isSpecialNotePaddingType(ElementType type);
    static bool isSpecialLyricsPaddingType(ElementType type);
    static KerningType computeKerning(const EngravingItem* item1, const EngravingItem* item2);
    static KerningType computeArticulationAndFermataKerning(const EngravingItem* item1, const EngravingItem* item2);
    static bool ignoreItems(const EngravingItem* item1, const EngravingItem* item2);
    static bool isSameVoiceKerningLimited(const EngravingItem* item);
    static bool isNeverKernable(const EngravingItem* item);
    static bool isAlwaysKernable(const EngravingItem* item);
    static KerningType doComputeKerningType(const EngravingItem* item1, const EngravingItem* item2);
    static KerningType computeNoteKerningType(const Note* note, const EngravingItem* item2);
    static KerningType computeLyricsKerningType(const Lyrics* lyrics1, const EngravingItem* item2);
    static KerningType computeStemSlashKerningType(const StemSlash* stemSlash, const EngravingItem* item2);

    //! The largest Fraction, 2147483647/1.
    static Fraction largestFraction() { return Fraction(2147483647, 1); }
};
}
