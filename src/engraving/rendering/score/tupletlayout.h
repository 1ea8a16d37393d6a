#pragma once

// Tuplets: the side they sit on, their number and the bracket that clears the stems and heads.

#include "global/types/string.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class ChordRest;
class DurationElement;
class Tuplet;
}

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TupletLayout
{
public:
    //! Nested tuplets first (last to first), then the tuplet itself.
    static void layoutTupletAndNestedTuplets(Tuplet* item, LayoutContext& ctx);
    static void layout(Tuplet* item, LayoutContext& ctx);
    static void createNumber(Tuplet* item, LayoutContext& ctx);
    static void computeDirection(Tuplet* item);
    static void layoutBracket(Tuplet* item, const ChordRest* startCr, const ChordRest* endCr, LayoutContext& ctx);
    //! The first and last leaf chord-rests; null where a nested tuplet is empty.
    static void computeStartEndCR(const Tuplet* item, const ChordRest*& startCr, const ChordRest*& endCr);
    static bool isTopTuplet(const ChordRest* cr);
    static bool notTopTuplet(const ChordRest* cr);

    //! "3" or "3:2" for the number type; with symbols each character becomes its tuplet glyph.
    static orva::String numberText(int numberType, int actualNotes, int normalNotes, bool useSymbols);

    // Rhythmic centre and extension to the end of the last duration
    static void extendToEndOfDuration(Tuplet* item, const ChordRest* endCr);
    static bool placeNumberOnRhythmicCenter(const Tuplet* item, const ChordRest* startCr, const ChordRest* endCr,
                                            const LayoutContext& ctx);
    //! x relative to the tuplet's measure; 0 (logged) when no chord-rest of the tuplet reaches the centre.
    static double computeRhythmicCenter(const Tuplet* item, const ChordRest* endCr);
    static bool isSymmetric(const Tuplet* item, const ChordRest* startCr, const ChordRest* endCr);
    static Fraction centerTick(const Tuplet* item);
};
}
