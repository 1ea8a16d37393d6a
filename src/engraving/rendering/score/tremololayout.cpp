#include "tremololayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void TremoloLayout::layout(TremoloTwoChord*, LayoutContext&)
{
}

void TremoloLayout::layout(TremoloSingleChord*, LayoutContext&)
{
}

std::pair<double, double> TremoloLayout::extendedStemLenWithTwoNoteTremolo(TremoloTwoChord*, double stemLen1,
                                                                           double stemLen2)
{
    return { stemLen1, stemLen2 };
}

bool TremoloLayout::calcIsUp(const TremoloTwoChord* item)
{
    return item ? item->up() : true;
}
