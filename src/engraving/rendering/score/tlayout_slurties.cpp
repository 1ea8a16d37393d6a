/*
 * Holds TLayout's tie and guitar-bend layout calls; both return without touching their arguments.
 */
#include "tlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Ties and guitar bends.

void TLayout::layoutTie(Tie*, LayoutContext&)
{
}

void TLayout::layoutGuitarBend(GuitarBend*, LayoutContext&, System*)
{
}
