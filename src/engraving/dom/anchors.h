#pragma once

#include <set>

#include "global/types/geometry.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
class EditData;
class EngravingItem;
class FiguredBass;
class LineSegment;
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

    //! The keyboard move: Left/Right to the neighbouring anchor; Alt toggles "anchor to the end of
    //! the previous measure" where the item may use it.
    static void moveElementAnchors(EngravingItem* item, int key, int modifiers);
    //! Moves an item flagged for the previous measure's end from its measure's start to that end,
    //! and an unflagged item left on a measure's end to the next measure's start.
    static void checkMeasureBoundariesAndMoveIfNeed(EngravingItem* item);
    static void moveSegment(EngravingItem* item, bool forward);
    static void moveSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff);
    //! Re-anchors a dragged item to the segment under it; Shift or Control keep the anchor.
    static void moveElementAnchorsOnDrag(EngravingItem* item, EditData& ed);
    static Segment* findNewAnchorableSegmentFromDrag(EngravingItem* item, Segment* curSeg);
    //! Keeps the item (and the texts snapped to it) where it is on the page after its anchor moved.
    static void rebaseOffsetOnMoveSegment(EngravingItem* item, const orva::PointF& oldOffset, Segment* newSeg,
                                          Segment* oldSeg);
    //! The segment a line's end moves to for a key; null for other keys.
    static Segment* findNewAnchorSegmentForLine(LineSegment* lineSegment, const EditData& ed, Segment* curSeg);
    //! The target of a direction move: the next measure's start for rehearsal marks.
    static Segment* getNewSegment(EngravingItem* item, bool forward);

private:
    static void doMoveSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff);
    static void doMoveSegment(FiguredBass* item, Segment* newSeg, const Fraction& tickDiff);
    static void doMoveHarmonyOrFretDiagramSegment(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff);
    static void moveSnappedItems(EngravingItem* item, Segment* newSeg, const Fraction& tickDiff);
};
}
