#pragma once

#include <set>

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class Segment;
class TimeTickAnchor;

//! Creates the time-tick anchors of the measures around an edited item and records in the
//! score which of them to show.
class EditTimeTickAnchors
{
public:
    static void updateAnchors(const EngravingItem* item);
    //! Anchors every half beat of the local metre, at the extra ticks and at every chord-rest
    //! position of the measure on one staff.
    static void updateAnchors(Measure* measure, size_t staffIdx, const std::set<Fraction>& extraTicks = {});
    //! The anchor at a relative tick of the measure, made in it and its linked copies when missing.
    static TimeTickAnchor* createTimeTickAnchor(Measure* measure, const Fraction& relTick, size_t staffIdx);
    static void updateLayout(Measure* measure);
};

//! Moves segment-anchored items between chord-rest segments and time-tick anchors.
class MoveElementAnchors
{
public:
    //! False for rehearsal marks, fret diagrams and chord symbols.
    static bool canAnchorToEndOfPrevious(const EngravingItem* item);
    //! The next (or previous) chord-rest or anchor segment at another tick; a chord-rest segment
    //! wins over an anchor at the same tick.
    static Segment* findNewAnchorableSegment(Segment* segment, bool forward);
};
}
