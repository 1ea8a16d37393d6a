#pragma once

#include "global/mpe/events.h"

#include "playbackcontext.h"

namespace tes::engraving {
class EngravingItem;
class Harmony;
class Measure;
class Note;
class Score;

//! Turns score items into performance events: chords at their place in the unrolled score,
//! notes and chords triggered outside playback, chord symbols, metronome clicks and the
//! count-in. Stateless; it appends to the map it is given.
class PlaybackEventsRenderer
{
public:
    void render(const EngravingItem* item, int tickPositionOffset, const orva::mpe::ArticulationsProfilePtr& profile,
                const PlaybackContextPtr& playbackCtx, orva::mpe::PlaybackEventsMap& result) const;

    void render(const EngravingItem* item, orva::mpe::timestamp_t actualTimestamp, orva::mpe::duration_t actualDuration,
                orva::mpe::dynamic_level_t actualDynamicLevel, const PlaybackContextPtr& playbackCtx,
                const orva::mpe::ArticulationsProfilePtr& profile, orva::mpe::PlaybackEventsMap& result) const;

    void renderChordSymbol(const Harmony* chordSymbol, int tickPositionOffset,
                           const orva::mpe::ArticulationsProfilePtr& profile, const PlaybackContextPtr& playbackCtx,
                           orva::mpe::PlaybackEventsMap& result) const;

    void renderChordSymbol(const Harmony* chordSymbol, orva::mpe::timestamp_t actualTimestamp,
                           orva::mpe::duration_t actualDuration, orva::mpe::dynamic_level_t actualDynamicLevel,
                           const orva::mpe::ArticulationsProfilePtr& profile, orva::mpe::PlaybackEventsMap& result) const;

    //! The clicks of one measure.
    void renderMetronome(const Score* score, const Measure* measure, int tickPositionOffset,
                         const orva::mpe::ArticulationsProfilePtr& profile, orva::mpe::PlaybackEventsMap& result) const;
    //! One click for the beat at the tick.
    void renderMetronome(const Score* score, int tick, orva::mpe::timestamp_t actualTimestamp,
                         const orva::mpe::ArticulationsProfilePtr& profile, orva::mpe::PlaybackEventsMap& result) const;
    //! The clicks that lead into the tick; the count-in's length goes to totalCountInDuration.
    void renderCountIn(const Score* score, int tick, orva::mpe::timestamp_t actualTimestamp,
                       const orva::mpe::ArticulationsProfilePtr& profile, orva::mpe::PlaybackEventsMap& result,
                       orva::mpe::duration_t& totalCountInDuration) const;

private:
    void renderNoteEvents(const EngravingItem* chord, int tickPositionOffset,
                          const orva::mpe::ArticulationsProfilePtr& profile, const PlaybackContextPtr& playbackCtx,
                          orva::mpe::PlaybackEventsMap& result) const;
    void renderFixedNoteEvent(const Note* note, orva::mpe::timestamp_t actualTimestamp,
                              orva::mpe::duration_t actualDuration, orva::mpe::dynamic_level_t actualDynamicLevel,
                              const PlaybackContextPtr& playbackCtx, const orva::mpe::ArticulationsProfilePtr& profile,
                              orva::mpe::PlaybackEventList& result) const;
};
}
