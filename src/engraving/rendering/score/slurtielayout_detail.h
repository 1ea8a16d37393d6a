// The helpers the slur layout and the tie layout share (slurtielayout.cpp, slurtielayout_ties.cpp):
// a segment's layout data, a chord's stem direction and position in its system, and a staff's
// offset in its system. Both files keep their other private helpers in the same namespace.
#pragma once

#include "global/types/geometry.h"

#include "engraving/dom/slurtie.h"

namespace tes::engraving {
class ChordRest;
class System;
}

namespace slurtielayout_detail {
tes::engraving::SlurTieSegment::LayoutData* layoutData(tes::engraving::SlurTieSegment* segment);
//! Whether the chord-rest's stem points up (up before it is laid out).
bool chordRestUp(const tes::engraving::ChordRest* cr);
//! A chord-rest's position in its system, relative to its staff's top line.
orva::PointF chordRestSystemPos(const tes::engraving::ChordRest* cr);
//! The top line of the system's staff idx, from the system's top (0 without system or staff).
double staffY(const tes::engraving::System* system, tes::engraving::staff_idx_t idx);
}
