#pragma once

#include <unordered_map>

#include "renderbase.h"

namespace tes::engraving {
class Chord;
class Note;

//! A chord with a tremolo as a row of strokes: a single-chord tremolo repeats the chord, a
//! two-chord tremolo alternates its chords. Each stroke carries its slice of the tremolo,
//! measured against the span of the whole tremolo over tied notes.
class TremoloRenderer : public RenderBase<TremoloRenderer>
{
public:
    using SpanCache = std::unordered_map<const Note*, orva::mpe::TimestampAndDuration>;

    static const ArticulationTypeUnorderedSet& supportedTypes();
    static void doRender(const EngravingItem* item, orva::mpe::ArticulationType type, const RenderingContext& ctx,
                         orva::mpe::PlaybackEventList& result);

    static int stepDurationTicks(const Chord* chord, int strokesCount);
    static void buildAndAppendEvents(const Chord* chord, orva::mpe::ArticulationType type, int stepDurationTicks,
                                     int startTick, const RenderingContext& ctx, SpanCache& cache,
                                     orva::mpe::PlaybackEventList& result);
    static const orva::mpe::TimestampAndDuration& tremoloTimeAndDuration(const Note* note, const RenderingContext& ctx,
                                                                         SpanCache& cache);
};
}
