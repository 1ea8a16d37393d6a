#pragma once

#include <vector>

#include "engraving/dom/mmrest.h"
#include "engraving/dom/rest.h"

#include "layoutcontext.h"

namespace tes::engraving {
class Chord;
class Measure;
class Segment;
class Staff;
class System;
}

namespace tes::engraving::rendering::score {
//! Rests: their glyph, line and dots, and the moves that keep them clear of other voices.
class RestLayout
{
public:
    //! Lays out a rest: symbol from duration and staff, vertical position, dots, attached items, shape.
    static void layoutRest(const Rest* item, Rest::LayoutData* ldata, LayoutContext& ctx);

    //! The rest's shape (glyph, visible dots, attached items).
    static void fillShape(const Rest* item, Rest::LayoutData* ldata);
    static void fillShape(const Rest* item, Rest::LayoutData* ldata, const LayoutConfiguration& conf);
    //! The shape of a multi-measure rest: its bar, one stroke height tall.
    static void fillShape(const MMRest* item, MMRest::LayoutData* ldata, const LayoutConfiguration& conf);
    //! Dispatches a `Rest` or an `MMRest`; any other item is a caller error (logged, untouched).
    static void fillShape(const EngravingItem* item, EngravingItem::LayoutData* ldata, const LayoutConfiguration& conf);

    //! The signed offset in spaces that keeps the rests of several voices apart (0 alone or
    //! merged); fills the merged-rest list.
    static int computeVoiceOffset(const Rest* item, Rest::LayoutData* ldata);
    //! The middle line of a staff of that many lines, counted in spaces from the top line.
    static int computeNaturalLine(int lines);
    //! -1, 0 or +1: whole rests hang from a line, breves on a one-line staff sit lower.
    static int computeWholeOrBreveRestOffset(const Rest* item, int voiceOffset, int lines);
    //! Chooses the glyph again for the rest's current y (ledger-line forms outside the staff).
    static void updateSymbol(const Rest* item, Rest::LayoutData* ldata);

    // Rest collisions within a segment
    static void resolveVerticalRestConflicts(LayoutContext& ctx, Segment* segment, staff_idx_t staffIdx);
    static void resolveRestVSChord(std::vector<Rest*>& rests, std::vector<Chord*>& chords, const Staff* staff,
                                   Segment* segment);
    static void resolveRestVSRest(std::vector<Rest*>& rests, const Staff* staff, Segment* segment, LayoutContext& ctx,
                                  bool considerBeams = false);
    //! Chords of earlier segments of the measure still sounding here, in tracks of the staff
    //! that hold no rest here; appended to the list.
    static void collectChordsOverlappingRests(Segment* segment, staff_idx_t staffIdx, std::vector<Chord*>& chords);

    // Rest alignment within a system
    static void alignRests(System* system, LayoutContext& ctx);
    static std::vector<std::vector<Rest*> > computeRestGroups(System* system, LayoutContext& ctx);
    //! Per voice, the sorted ticks at which a group of rests of that voice must end.
    static std::vector<std::vector<Fraction> > computeInterruptionPoints(const Measure* measure, staff_idx_t staffIdx);
    static void checkFullMeasureRestCollisions(System* system, LayoutContext& ctx);

private:
    static void layoutRestDots(Rest* item, LayoutContext& ctx);
};
}
