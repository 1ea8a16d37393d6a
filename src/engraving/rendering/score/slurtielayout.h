#pragma once

#include <vector>

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class HammerOnPullOff;
class LaissezVib;
class Slur;
class SlurTie;
class SpannerSegment;
class System;
class Tie;
class TieSegment;
}

namespace tes::engraving::rendering::score {
class SlurTieLayout
{
public:
    //! Builds the slur's segments on the systems it crosses.
    static void createSlurSegments(Slur* item, LayoutContext& ctx);
    //! Lays out the slur's segment in the system and returns it (or null).
    static SpannerSegment* layoutSystem(Slur* item, System* system, LayoutContext& ctx);
    static void computeUp(Slur* slur, LayoutContext& ctx);
    static void adjustOverlappingSlurs(const std::vector<SpannerSegment*>& spannerSegments);

    // Ties and laissez vibrer
    static TieSegment* layoutTieFor(Tie* item, System* system);
    static TieSegment* layoutTieBack(Tie* item, System* system, LayoutContext& ctx);
    static void resolveVerticalTieCollisions(const std::vector<TieSegment*>& segments);
    static void layoutLaissezVibChord(Chord* chord, LayoutContext& ctx);
};
}
