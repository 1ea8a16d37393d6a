#pragma once

#include <unordered_map>
#include <vector>

#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/modularity/contextable.h"
#include "global/mpe/events.h"

#include "../dom/part.h"

namespace tes::engraving {
class EngravingItem;
class Score;

//! The performance data of one score, per instrument track, with the channels that tell
//! listeners about added, removed and changed tracks.
//! The event building is not there yet: load keeps the score and builds no track, so
//! the model costs nothing on a load road that does not play. The options, the track
//! ids, the lazily created track data and the channels are in place.
class PlaybackModel : public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    //! The part id 999 with the instrument id "metronome".
    static const InstrumentTrackId METRONOME_TRACK_ID;

    explicit PlaybackModel(const ivra::modularity::ContextPtr& iocCtx);

    //! Keeps the score (null allowed, which unloads).
    void load(Score* score);
    void reload();

    Score* score() const { return m_score; }

    // Options: the first three only store the flag; the metronome switch rebuilds the
    // metronome track when it changes.
    bool isPlayRepeatsEnabled() const { return m_playRepeats; }
    void setPlayRepeats(bool isEnabled) { m_playRepeats = isEnabled; }
    bool isPlayChordSymbolsEnabled() const { return m_playChordSymbols; }
    void setPlayChordSymbols(bool isEnabled) { m_playChordSymbols = isEnabled; }
    bool useScoreDynamicsForOffstreamPlayback() const { return m_scoreDynamicsOffstream; }
    void setUseScoreDynamicsForOffstreamPlayback(bool use) { m_scoreDynamicsOffstream = use; }
    bool isMetronomeEnabled() const { return m_metronomeEnabled; }
    void setIsMetronomeEnabled(bool isEnabled);

    const InstrumentTrackId& metronomeTrackId() const { return METRONOME_TRACK_ID; }
    //! The part id with the instrument id "chord_symbols".
    InstrumentTrackId chordSymbolsTrackId(const orva::ID& partId) const;
    //! Whatever the part.
    bool isChordSymbolsTrack(const InstrumentTrackId& trackId) const;

    //! The track's data, created empty when missing.
    const orva::mpe::PlaybackData& resolveTrackPlaybackData(const InstrumentTrackId& trackId);
    //! The tracks that have data.
    InstrumentTrackIdSet existingTrackIdSet() const;

    void setSendEventsOnScoreChange(const InstrumentTrackId& trackId, bool send);
    void sendEventsForChangedTracks();

    void triggerEventsForItems(const std::vector<const EngravingItem*>& items, orva::mpe::usecs_t duration,
                               bool flushSound);
    void triggerMetronome(int tick);
    //! Reports the count-in's duration in microseconds; 0 when nothing is rendered.
    void triggerCountIn(int tick, orva::mpe::usecs_t& totalCountInDuration);

    bool hasSoundFlags(const InstrumentTrackId& trackId) const;

    ivra::async::Channel<InstrumentTrackIdSet> tracksDataChanged() const { return m_tracksDataChanged; }
    ivra::async::Channel<InstrumentTrackId> trackAdded() const { return m_trackAdded; }
    ivra::async::Channel<InstrumentTrackId> trackRemoved() const { return m_trackRemoved; }

private:
    Score* m_score = nullptr;
    bool m_playRepeats = true;
    bool m_playChordSymbols = true;
    bool m_scoreDynamicsOffstream = true;
    bool m_metronomeEnabled = true;

    std::unordered_map<InstrumentTrackId, orva::mpe::PlaybackData, InstrumentTrackIdHash> m_playbackDataMap;
    std::unordered_map<InstrumentTrackId, bool, InstrumentTrackIdHash> m_sendOnScoreChange;
    InstrumentTrackIdSet m_tracksWithPendingChanges;

    ivra::async::Channel<InstrumentTrackIdSet> m_tracksDataChanged;
    ivra::async::Channel<InstrumentTrackId> m_trackAdded;
    ivra::async::Channel<InstrumentTrackId> m_trackRemoved;
};
}
