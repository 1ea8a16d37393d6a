#include "arpeggiolayout.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

double ArpeggioLayout::computeHeight(const Arpeggio*, bool)
{
    return 0.0;
}

double ArpeggioLayout::calcTop(const Arpeggio*, const LayoutConfiguration&)
{
    return 0.0;
}

double ArpeggioLayout::calcBottom(const Arpeggio*, double arpeggioHeight, const LayoutConfiguration&)
{
    return arpeggioHeight;
}

double ArpeggioLayout::insetDistance(const Arpeggio*, const LayoutContext&, double, const Chord*,
                                     const std::vector<Accidental*>&)
{
    return 0.0;
}
