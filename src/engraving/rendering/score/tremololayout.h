#pragma once

#include <utility>

#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "layoutcontext.h"

namespace tes::engraving::rendering::score {
class TremoloLayout
{
public:
    static void layout(TremoloTwoChord* item, LayoutContext& ctx);
    static void layout(TremoloSingleChord* item, LayoutContext& ctx);
    //! The two chords' stem lengths with the tremolo.
    static std::pair<double, double> extendedStemLenWithTwoNoteTremolo(TremoloTwoChord* item, double stemLen1,
                                                                       double stemLen2);
    static bool calcIsUp(const TremoloTwoChord* item);
};
}
