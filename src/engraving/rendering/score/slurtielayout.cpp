#include "slurtielayout.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void SlurTieLayout::createSlurSegments(Slur*, LayoutContext&)
{
}

SpannerSegment* SlurTieLayout::layoutSystem(Slur*, System*, LayoutContext&)
{
    return nullptr;
}

void SlurTieLayout::computeUp(Slur*, LayoutContext&)
{
}

void SlurTieLayout::adjustOverlappingSlurs(const std::vector<SpannerSegment*>&)
{
}

TieSegment* SlurTieLayout::layoutTieFor(Tie*, System*)
{
    return nullptr;
}

TieSegment* SlurTieLayout::layoutTieBack(Tie*, System*, LayoutContext&)
{
    return nullptr;
}

void SlurTieLayout::resolveVerticalTieCollisions(const std::vector<TieSegment*>&)
{
}

void SlurTieLayout::layoutLaissezVibChord(Chord*, LayoutContext&)
{
}
