#include "accidentalslayout.h"

#include "engraving/dom/chord.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void AccidentalsLayout::layoutAccidentals(const std::vector<Chord*>&, LayoutContext&)
{
}
