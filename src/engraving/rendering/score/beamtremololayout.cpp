#include "beamtremololayout.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

void BeamTremoloLayout::setupLData(const BeamBase*, LayoutData*, const LayoutContext&)
{
}

bool BeamTremoloLayout::calculateAnchors(const BeamBase*, LayoutData*, const LayoutContext&,
                                         const std::vector<ChordRest*>&, const std::vector<NotePosition>&)
{
    return false;
}

bool BeamTremoloLayout::calculateAnchorsCross(const BeamBase*, LayoutData*, const LayoutConfiguration&)
{
    return false;
}

double BeamTremoloLayout::chordBeamAnchorX(const LayoutData*, const ChordRest*, ChordBeamAnchorType)
{
    return 0.0;
}

double BeamTremoloLayout::chordBeamAnchorY(const LayoutData*, const ChordRest*)
{
    return 0.0;
}

orva::PointF BeamTremoloLayout::chordBeamAnchor(const LayoutData* ldata, const ChordRest* chord,
                                                ChordBeamAnchorType anchorType)
{
    return orva::PointF(chordBeamAnchorX(ldata, chord, anchorType), chordBeamAnchorY(ldata, chord));
}

void BeamTremoloLayout::extendStem(const LayoutData*, Chord*, double)
{
}

int BeamTremoloLayout::minStemLength(const ChordRest*, const LayoutData*)
{
    return 0;
}

int BeamTremoloLayout::strokeCount(const LayoutData*, const ChordRest*)
{
    return 0;
}

int BeamTremoloLayout::getMaxSlope(const LayoutData*)
{
    return 0;
}

int BeamTremoloLayout::getSlopeConstraint(const LayoutData*, int, int)
{
    return 0;
}

int BeamTremoloLayout::computeDesiredSlant(const BeamBase*, const LayoutData*, int, int, const std::vector<ChordRest*>&,
                                           int, int, int)
{
    return 0;
}

int BeamTremoloLayout::getTargetStaffLine(const LayoutData*, const LayoutContext&, const Chord*, const Chord*, int, int,
                                          int)
{
    return 0;
}

void BeamTremoloLayout::offsetBeamToRemoveCollisions(const BeamBase*, const LayoutData*, const std::vector<ChordRest*>&,
                                                     int&, int&, double, double, bool, bool)
{
}

void BeamTremoloLayout::offsetBeamWithAnchorShortening(const LayoutData*, const std::vector<ChordRest*>&, int&, int&, int,
                                                       bool, int, int)
{
}

void BeamTremoloLayout::setSmallInnerBeamPos(const LayoutData*, int&, int&, int, bool, bool, const LayoutContext&)
{
}

void BeamTremoloLayout::setValidBeamPositions(const LayoutData*, int&, int&, int, int, int, bool, bool, bool)
{
}
