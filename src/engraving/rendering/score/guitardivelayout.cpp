#include "guitardivelayout.h"

#include "engraving/dom/guitarbend.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void GuitarDiveLayout::updateDiveSequences(const std::vector<GuitarBend*>&, LayoutContext&)
{
}
