#pragma once

// Tremolos: the strokes across one stem, and the beam-like strokes between two chords.

#include <utility>

namespace tes::engraving {
class TremoloSingleChord;
class TremoloTwoChord;
}

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TremoloLayout
{
public:
    static void layout(TremoloTwoChord* item, LayoutContext& ctx);
    //! The four reals are not read: the strokes follow the chords' stems.
    static void layoutTwoNotesTremolo(TremoloTwoChord* item, LayoutContext& ctx, double x, double y, double h,
                                      double spatium);
    static void layout(TremoloSingleChord* item, LayoutContext& ctx);
    static void layoutOneNoteTremolo(TremoloSingleChord* item, LayoutContext& ctx, double x, double y, double h,
                                     double spatium);
    //! Up flag of the tremolo and stem directions of its chords.
    static void calcIsUp(TremoloTwoChord* item);
    static void createBeamSegments(TremoloTwoChord* item, LayoutContext& ctx);
    //! The two stem lengths, one of them lengthened so that the strokes meet both stems.
    static std::pair<double, double> extendedStemLenWithTwoNoteTremolo(TremoloTwoChord* item, double stemLen1,
                                                                       double stemLen2);
};
}
