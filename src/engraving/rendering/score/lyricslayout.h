#pragma once

#include "layoutcontext.h"

namespace tes::engraving {
class Lyrics;
class LyricsLineSegment;
class System;
}

namespace tes::engraving::rendering::score {
class LyricsLayout
{
public:
    static void layout(Lyrics* item, LayoutContext& ctx);
    static void layout(LyricsLineSegment* item, LayoutContext& ctx);
    //! Places the lyrics verses of each staff of the system against the skylines.
    static void computeVerticalPositions(System* system, LayoutContext& ctx);
};
}
