#pragma once

#include <vector>

#include "engraving/dom/arpeggio.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Accidental;
class Chord;
}

namespace tes::engraving::rendering::score {
class ArpeggioLayout
{
public:
    //! From the top of the highest head to the bottom of the lowest head of the spanned chords.
    static double computeHeight(const Arpeggio* item, bool includeCrossStaffHeight = false);
    static double calcTop(const Arpeggio* item, const LayoutConfiguration& conf);
    static double calcBottom(const Arpeggio* item, double arpeggioHeight, const LayoutConfiguration& conf);
    //! How far the arpeggio may move in over the chord's accidentals.
    static double insetDistance(const Arpeggio* item, const LayoutContext& ctx, double mag, const Chord* chord,
                                const std::vector<Accidental*>& accidentals);
};
}
