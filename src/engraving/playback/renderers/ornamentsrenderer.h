#pragma once

#include <vector>

#include "engraving/dom/interval.h"

#include "renderbase.h"

namespace tes::engraving {
class Note;

//! The ornament intervals of one chord: explicit ones, or "auto" ones that follow the key.
struct IntervalsInfo {
    bool belowIsAuto = true;
    bool aboveIsAuto = true;
    // The default ornament interval: a second, following the key.
    Interval below { 1, 2 };
    Interval above { 1, 2 };
};

//! The shape of one ornament. Pitch steps count ornament intervals: 50 is one interval
//! above the principal note, -50 one below.
struct DisclosurePattern {
    int prefixTicks = 0;
    std::vector<int16_t> prefixOffsets;
    bool bodyRepeats = false;
    std::vector<int16_t> bodyOffsets;
    int suffixTicks = 0;
    std::vector<int16_t> suffixOffsets;
    //! Ticks of one sub-note at slow, moderate and fast tempo.
    float subNoteTicks[3] = { 0.f, 0.f, 0.f };

    //! The pattern of one note: steps in pitch levels for its intervals, prefix and suffix
    //! lengths for the tempo.
    DisclosurePattern buildActualPattern(const Note* note, const IntervalsInfo& intervals, double bps) const;
    float subNoteDurationTicks(double bps) const;
    static void updatePitchOffsets(const Note* note, const IntervalsInfo& intervals, std::vector<int16_t>& offsets);
};

//! Trills, mordents, turns and their relatives: a quick alternation of sub-notes fitted to
//! the tempo, the key and tied notes.
class OrnamentsRenderer : public RenderBase<OrnamentsRenderer>
{
public:
    static const ArticulationTypeUnorderedSet& supportedTypes();
    //! The static shape of a type; null for a type without one.
    static const DisclosurePattern* disclosurePattern(orva::mpe::ArticulationType type);

    static void doRender(const EngravingItem* item, orva::mpe::ArticulationType type, const RenderingContext& ctx,
                         orva::mpe::PlaybackEventList& result);
    static void applyTiedNotesDuration(const Note* note, orva::mpe::ArticulationType type, RenderingContext& ctx);
    static void convert(orva::mpe::ArticulationType type, const DisclosurePattern& pattern, NominalNoteCtx&& noteCtx,
                        orva::mpe::PlaybackEventList& result);
    static void createEvents(orva::mpe::ArticulationType type, NominalNoteCtx& noteCtx, int alterationsCount,
                             int availableDurationTicks, int overallDurationTicks,
                             const std::vector<int16_t>& pitchOffsets, orva::mpe::PlaybackEventList& result);
    static int alterationsNumberByTempo(double bps, int durationTicks, const DisclosurePattern& pattern);
};
}
