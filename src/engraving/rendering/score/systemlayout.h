#pragma once

#include <map>
#include <vector>

#include "global/types/geometry.h"

#include "layoutcontext.h"

namespace tes::engraving {
class BarLine;
class Bracket;
class BracketItem;
class Capo;
class Chord;
class ChordRest;
class Dynamic;
class EngravingItem;
class Expression;
class Fermata;
class FiguredBass;
class FretDiagram;
class GradualTempoChange;
class GuitarBend;
class Hairpin;
class Harmony;
class HarpPedalDiagram;
class Image;
class InstrumentChange;
class Jump;
class Marker;
class Measure;
class MeasureBase;
class MeasureNumber;
class MMRestRange;
class MMRest;
class Shape;
class SkylineLine;
class Ottava;
class Parenthesis;
class PartialLyricsLine;
class Pedal;
class PlayCountText;
class PlayTechAnnotation;
class RehearsalMark;
class Segment;
class Slur;
class Spanner;
class StaffText;
class Sticking;
class StringTunings;
class System;
class SystemText;
class Staff;
class TempoText;
class TimeSig;
class TremoloBar;
class Trill;
class TripletFeel;
class Volta;
namespace interval_tree {
struct Interval;
}
}

namespace tes::engraving::rendering::score {
//! How empty staves of a system are hidden.
enum class StaffHideMode : unsigned char {
    Individually = 0, // hidden when empty here, unless a chord of its part is moved onto it
    WithPart = 1,     // hidden only when every staff of its part is empty here
    Never = 2,
};

//! Whether the staff is shown in the system, given the spanners overlapping the system's ticks.
bool computeShowSysStaff(const System* system, const Staff* staff, staff_idx_t staffIdx, const Fraction& startTick,
                         const std::vector<interval_tree::Interval>& spanners, StaffHideMode mode);

class SystemLayout
{
public:
    //! The horizontal layout of one measure, saved to be put back without spacing it again.
    struct MeasureState {
        Measure* measure = nullptr;
        double width = 0.0;
        double x = 0.0;
        std::map<EngravingItem*, orva::PointF> positions;
        bool header = false;
        bool trailer = false;

        void clear();
        //! Saves the measure's x, width and the positions of its segments, chord symbols
        //! and fret diagrams.
        void fill(Measure* m);
        void restoreMeasure() const;
    };

    //! The items of one system to lay out, in score order.
    class ElementsToLayout
    {
    public:
        explicit ElementsToLayout(System* s)
            : system(s) {}

        System* system = nullptr;
        std::vector<Measure*> measures;
        std::vector<Segment*> segments;
        std::vector<ChordRest*> chordRests;
        std::vector<Chord*> chords;
        std::vector<BarLine*> barlines;
        std::vector<TimeSig*> timeSigsAboveStaves;
        std::vector<MeasureNumber*> measureNumbers;
        std::vector<MMRestRange*> mmrRanges;
        std::vector<EngravingItem*> markersAndJumps;
        std::vector<Sticking*> stickings;
        std::vector<EngravingItem*> fermatasAndTremoloBars;
        std::vector<FiguredBass*> figuredBass;
        std::vector<Dynamic*> dynamics;
        std::vector<Expression*> expressions;
        std::vector<HarpPedalDiagram*> harpPedalDiagrams;
        std::vector<FretDiagram*> fretDiagrams;
        std::vector<StaffText*> staffTexts;
        std::vector<InstrumentChange*> instrumentChanges;
        std::vector<SystemText*> systemTexts;
        std::vector<EngravingItem*> techniqueAndTuningTexts;
        std::vector<RehearsalMark*> rehearsalMarks;
        std::vector<TempoText*> tempoTexts;
        std::vector<Image*> images;
        std::vector<Parenthesis*> parentheses;
        std::vector<Harmony*> harmonies;
        std::vector<PlayCountText*> playCountTexts;
        std::vector<Spanner*> slurs;
        std::vector<Spanner*> trills;
        std::vector<Spanner*> hairpins;
        std::vector<Spanner*> ottavas;
        std::vector<Spanner*> pedals;
        std::vector<Spanner*> voltas;
        std::vector<Spanner*> gradualTempoChanges;
        std::vector<Spanner*> partialLyricsLines;
        std::vector<Spanner*> otherSpanners;
        std::vector<GuitarBend*> guitarBends;
    };

    // Collection and line breaking
    //! The next laid-out system, or null when the score is exhausted.
    static System* collectSystem(LayoutContext& ctx);
    static System* getNextSystem(LayoutContext& ctx);
    static void layoutSystem(System* system, LayoutContext& ctx, double xo1, bool isFirstSystem = false,
                             bool firstSystemIndent = false);
    static void restoreOldSystemLayout(System* system, LayoutContext& ctx);
    //! Whether the system is stretched to the target width: filled enough, or not the
    //! last of its section.
    static bool shouldBeJustified(System* system, double curSysWidth, double targetSysWidth, LayoutContext& ctx);
    static bool measureHasCrossStuffOrModifiedBeams(const Measure* measure);
    static void updateCrossBeams(System* system, LayoutContext& ctx);
    static void updateTimeSigAboveStavesXPos(System* system, LayoutContext& ctx);
    static void clearBigTimeSigNotShown(System* system, LayoutContext& ctx);

    // Staff visibility
    static void hideEmptyStaves(System* system, LayoutContext& ctx, bool isFirstSystem);
    static bool canChangeSysStaffVisibility(const System* system, staff_idx_t staffIdx);
    static void layoutSystemLockIndicators(System* system, LayoutContext& ctx);

    // Brackets and names
    static void setInstrumentNames(System* system, LayoutContext& ctx, bool longNames, Fraction tick = Fraction(0, 1));
    static double instrumentNamesWidth(System* system, LayoutContext& ctx, bool isFirstSystem);
    //! The sum of the bracket columns' widths of the system.
    static double layoutBrackets(System* system, LayoutContext& ctx);
    //! The room for all bracket columns, computed once per run.
    static double totalBracketOffset(LayoutContext& ctx);
    static Bracket* createBracket(System* system, LayoutContext& ctx, BracketItem* bi, size_t column,
                                  staff_idx_t staffIdx, std::vector<Bracket*>& bl, Measure* measure);
    static void addBrackets(System* system, Measure* measure, LayoutContext& ctx);
    static void layoutBracketsVertical(System* system, LayoutContext& ctx);
    static void layoutInstrumentNames(System* system, LayoutContext& ctx);

    // System elements
    static void layoutSystemElements(System* system, LayoutContext& ctx);
    static void collectElementsToLayout(Measure* measure, ElementsToLayout& elements, const LayoutContext& ctx);
    static void collectSpannersToLayout(ElementsToLayout& elements, const LayoutContext& ctx);
    static void createSkylines(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutTiesAndBends(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutLyrics(const ElementsToLayout& elements, LayoutContext& ctx);
    //! Lays out the system's segment of each spanner and enters it in the skylines; with
    //! align, the segments of one staff and side share the height of the lowest.
    static void processLines(System* system, LayoutContext& ctx, const std::vector<Spanner*>& lines,
                             bool align = false);
    static void layoutVoltas(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutDynamicExpressionAndHairpins(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutHarmonies(std::vector<Harmony*> harmonies, System* system, LayoutContext& ctx);
    static void layoutFretDiagrams(const ElementsToLayout& elements, System* system, LayoutContext& ctx);
    static void layoutSticking(std::vector<Sticking*> stickings, System* system, LayoutContext& ctx);
    static void layoutParenthesisAndBigTimeSigs(const ElementsToLayout& elements);

    // Centring between the staves of one instrument, once the staves have their final places
    static void centerElementsBetweenStaves(const System* system);
    static bool elementShouldBeCenteredBetweenStaves(const EngravingItem* item, const System* system);
    static void centerElementBetweenStaves(EngravingItem* element, const System* system);
    static bool whammyBarShouldBeCenteredBetweenStaves(const EngravingItem* item, const System* system);
    static bool mmRestShouldBeCenteredBetweenStaves(const MMRest* mmRest, const System* system);
    static void centerMMRestBetweenStaves(MMRest* mmRest, const System* system);
    static void centerBigTimeSigsAcrossStaves(const System* system);
    static bool elementHasAnotherStackedOutside(const EngravingItem* element, const Shape& elementShape,
                                                const SkylineLine& skylineLine);
    //! Moves the item's own elements in the skyline of its staff by yMove.
    static void updateSkylineForElement(EngravingItem* element, const System* system, double yMove);
    //! Takes the item's elements (and those of its children) out of the skyline of its staff.
    static void removeElementFromSkyline(EngravingItem* element, const System* system);

    // Second pass
    static void layout2(System* system, LayoutContext& ctx);
    static void restoreLayout2(System* system, LayoutContext& ctx);
    static void setMeasureHeight(System* system, double height, const LayoutContext& ctx);
    static double minVertSpaceForCrossStaffBeams(System* system, staff_idx_t staffIdx1, staff_idx_t staffIdx2,
                                                 LayoutContext& ctx);
    static double minDistance(const System* top, const System* bottom, const LayoutContext& ctx);

    // Ties, guitar bends, note-anchored spanners and tuplets of a system (systemlayout_ties.cpp)
    static void layoutTies(Chord* ch, System* system, const Fraction& stick, LayoutContext& ctx);
    static void doLayoutTies(System* system, const std::vector<Segment*>& sl, const Fraction& stick, const Fraction& etick,
                             LayoutContext& ctx);
    static void doLayoutNoteSpannersLinear(System* system, LayoutContext& ctx);
    static void layoutNoteAnchoredSpanners(System* system, Chord* chord);
    static void layoutTuplets(const std::vector<ChordRest*>& chordRests, LayoutContext& ctx);
};
}
