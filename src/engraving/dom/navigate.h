/*
 * Tessiva engraving library.
 */
#pragma once

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "engraving/types/types.h"

namespace tes::engraving {
using staff_idx_t = size_t;
class ChordRest;
class EngravingItem;
class Lyrics;
class Segment;
class SpannerSegment;

//! How nextChordRest and prevChordRest step through a voice.
struct ChordRestNavigateOptions {
    bool skipGrace = false;              // step over grace chords
    bool skipMeasureRepeatRests = true;  // step over the rests hidden under measure repeats
    bool adjacentSegmentsOnly = false;   // stop where the next segment does not follow in playback
};

//! The next (previous) chord or rest of the same track, grace chords included unless skipped;
//! null when there is none.
ChordRest* nextChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options = {});
ChordRest* prevChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options = {});
//! The last lyric of the verse and placement on the staff at or before the segment (rests
//! passed over, not bounded by the measure); null when there is none.
Lyrics* lastLyricsInMeasure(const Segment* segment, staff_idx_t staffIdx, int verse, const PlacementV& placement);

//! A frame's child with its position among the frame's children.
using ChildPair = std::pair<EngravingItem*, size_t>;
//! Rows top to bottom (a row spans 10 units), each left to right, then by position.
bool isChild1beforeChild2(const ChildPair& a, const ChildPair& b);
struct ChildPairLess {
    bool operator()(const ChildPair& a, const ChildPair& b) const { return isChild1beforeChild2(a, b); }
};
std::set<ChildPair, ChildPairLess> toChildPairsSet(const std::vector<EngravingItem*>& children);
//! The note after (before) the start note of a tie, glissando or note line.
EngravingItem* nextElementForSpannerSegment(const SpannerSegment* segment);
EngravingItem* prevElementForSpannerSegment(const SpannerSegment* segment);
}
