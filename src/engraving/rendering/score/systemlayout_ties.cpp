#include "systemlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

// Ties, guitar bends and tuplets of one system, laid out after the chords are placed.

void SystemLayout::layoutTiesAndBends(const ElementsToLayout&, LayoutContext&)
{
}
