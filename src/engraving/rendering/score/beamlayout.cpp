#include "beamlayout.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void BeamLayout::layout(Beam*, LayoutContext&)
{
}

double BeamLayout::chordBeamAnchorY(const Beam*, const ChordRest*)
{
    return 0.0;
}

void BeamLayout::createBeamSegments(Beam*, LayoutContext&, const std::vector<ChordRest*>&)
{
}

void BeamLayout::createBeamSegment(Beam*, ChordRest*, ChordRest*, int, bool)
{
}

void BeamLayout::createBeamletSegment(Beam*, LayoutContext&, ChordRest*, bool, int)
{
}

bool BeamLayout::calcIsBeamletBefore(const Beam*, Chord*, int, int, bool, bool)
{
    return false;
}

// Beams across measure boundaries, as system collection needs them (least bodies)
void BeamLayout::restoreBeams(Measure*, LayoutContext&) {}
void BeamLayout::breakCrossMeasureBeams(Measure*, LayoutContext&) {}
bool BeamLayout::measureMayHaveBeamsJoinedIntoNext(const Measure*)
{
    return false;
}
