#pragma once

#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class BarLine;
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
class MeasureNumber;
class MMRestRange;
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
class TempoText;
class TimeSig;
class TremoloBar;
class Trill;
class TripletFeel;
class Volta;
}

namespace tes::engraving::rendering::score {
class SystemLayout
{
public:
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

    // Brackets and names
    static double totalBracketOffset(LayoutContext& ctx);

    // System elements
    static void layoutSystemElements(System* system, LayoutContext& ctx);
    static void collectElementsToLayout(Measure* measure, ElementsToLayout& elements, const LayoutContext& ctx);
    static void collectSpannersToLayout(ElementsToLayout& elements, const LayoutContext& ctx);
    static void createSkylines(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutTiesAndBends(const ElementsToLayout& elements, LayoutContext& ctx);
    static void layoutLyrics(const ElementsToLayout& elements, LayoutContext& ctx);
    //! Adds the item's shape, moved by yMove, to the skyline of its staff in the system.
    static void updateSkylineForElement(EngravingItem* element, const System* system, double yMove);

    // Second pass
    static void layout2(System* system, LayoutContext& ctx);
    static void restoreLayout2(System* system, LayoutContext& ctx);
    static void setMeasureHeight(System* system, double height, const LayoutContext& ctx);
    static double minVertSpaceForCrossStaffBeams(System* system, staff_idx_t staffIdx1, staff_idx_t staffIdx2,
                                                 LayoutContext& ctx);
    static double minDistance(const System* top, const System* bottom, const LayoutContext& ctx);
};
}
