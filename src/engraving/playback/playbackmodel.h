#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/mpe/events.h"
#include "global/mpe/iarticulationprofilesrepository.h"

#include "../dom/part.h"

#include "playbackcontext.h"
#include "playbackeventsrenderer.h"
#include "playbacksetupdataresolver.h"

namespace tes::engraving {
class EngravingItem;
class Measure;
class MeasureRepeat;
class Note;
class RepeatList;
class Score;
class Segment;
class Tie;
struct ScoreChanges;

using ChangedTrackIdSet = InstrumentTrackIdSet;

//! The performance data of one score, per instrument track, plus a chord-symbols track per
//! part that plays chord symbols and the metronome track. It builds every track on load,
//! keeps itself up to date from the score's changes (rebuilding only the parts and ticks a
//! change reaches) and renders one-off events on request.
class PlaybackModel : public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    //! The part id 999 with the instrument id "metronome".
    static const InstrumentTrackId METRONOME_TRACK_ID;

    explicit PlaybackModel(const ivra::modularity::ContextPtr& iocCtx);
    ~PlaybackModel() override;

    //! Builds every track of the score and follows its changes from then on. A score
    //! without measures is not loaded.
    void load(Score* score);
    //! Rebuilds every track from scratch.
    void reload();

    Score* score() const { return m_score; }

    // Options: the first three only store the flag (it takes effect at the next build or
    // change); the metronome switch rebuilds the metronome track when it changes.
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

    //! The track's data; a track of a part of the score that the model does not hold yet is
    //! built first. For a part the score does not have, a shared empty data set.
    const orva::mpe::PlaybackData& resolveTrackPlaybackData(const InstrumentTrackId& trackId);
    const orva::mpe::PlaybackData& resolveTrackPlaybackData(const orva::ID& partId, const orva::String& instrumentId);
    InstrumentTrackIdSet existingTrackIdSet() const;

    //! Immediate sending of a track's data after each change; otherwise changed tracks wait
    //! for sendEventsForChangedTracks.
    void setSendEventsOnScoreChange(const InstrumentTrackId& trackId, bool send);
    void sendEvents(const InstrumentTrackId& trackId);
    void sendEventsForChangedTracks();

    //! Renders the items at timestamp 0 and sends them on their track's off stream.
    void triggerEventsForItems(const std::vector<const EngravingItem*>& items, orva::mpe::duration_t duration,
                               bool flushSound);
    void triggerMetronome(int tick);
    //! Writes the count-in's length when the metronome track exists.
    void triggerCountIn(int tick, orva::mpe::duration_t& totalCountInDuration);

    bool hasSoundFlags(const InstrumentTrackId& trackId) const;

    ivra::async::Channel<InstrumentTrackIdSet> tracksDataChanged() const { return m_tracksDataChanged; }
    ivra::async::Channel<InstrumentTrackId> trackAdded() const { return m_trackAdded; }
    ivra::async::Channel<InstrumentTrackId> trackRemoved() const { return m_trackRemoved; }

private:
    struct TickBoundaries {
        int tickFrom = 0;
        int tickTo = 0;
    };

    const RepeatList& repeatList() const;
    PlaybackContextPtr playbackCtx(const InstrumentTrackId& trackId);
    orva::mpe::ArticulationsProfilePtr defaultActiculationProfile(const InstrumentTrackId& trackId) const;
    //! The profile of a track for the walk under way, asked once per track.
    const orva::mpe::ArticulationsProfilePtr& walkProfile(const InstrumentTrackId& trackId);
    InstrumentTrackId idKey(const EngravingItem* item) const;
    InstrumentTrackId idKey(const std::vector<const EngravingItem*>& items) const;
    InstrumentTrackId idKey(const orva::ID& partId, const orva::String& instrumentId) const;

    void update(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                ChangedTrackIdSet* trackChanges = nullptr);
    void updateSetupData();
    void updateContext(track_idx_t trackFrom, track_idx_t trackTo);
    void updateContext(const InstrumentTrackId& trackId);
    void updateEvents(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                      ChangedTrackIdSet* trackChanges = nullptr);
    void processSegment(int tickPositionOffset, const Segment* segment, const std::set<staff_idx_t>& staffIdxSet,
                        bool isFirstChordRestSegmentOfMeasure, ChangedTrackIdSet* trackChanges);
    void processMeasureRepeat(int tickPositionOffset, const MeasureRepeat* measureRepeat, const Measure* currentMeasure,
                              staff_idx_t staffIdx, ChangedTrackIdSet* trackChanges);
    void processMeasureSegments(int tickPositionOffset, const Measure* measure, const std::set<staff_idx_t>& staffIdxSet,
                                int tickFrom, int tickTo, bool rangeTest, ChangedTrackIdSet* trackChanges);

    void clearExpiredTracks();
    void clearExpiredContexts(track_idx_t trackFrom, track_idx_t trackTo);
    void clearExpiredEvents(int tickFrom, int tickTo, track_idx_t trackFrom, track_idx_t trackTo,
                            ChangedTrackIdSet* trackChanges);
    void removeEventsFromRange(track_idx_t trackFrom, track_idx_t trackTo, orva::mpe::timestamp_t timestampFrom,
                               orva::mpe::timestamp_t timestampTo, ChangedTrackIdSet* trackChanges);
    void removeTrackEvents(const InstrumentTrackId& trackId, orva::mpe::timestamp_t timestampFrom,
                           orva::mpe::timestamp_t timestampTo, ChangedTrackIdSet* trackChanges);
    void reloadMetronomeEvents();
    void clearPartData(const orva::ID& partId);

    void onScoreChanges(const ScoreChanges& changes);
    void handleScoreChanges(const ScoreChanges& changes);
    void handleQueuedChanges();
    bool shouldSkipChanges(const ScoreChanges& changes) const;
    bool hasToReloadScore(const ScoreChanges& changes) const;
    bool hasToReloadTracks(const ScoreChanges& changes) const;
    TickBoundaries tickBoundaries(const ScoreChanges& changes) const;
    void applyTieTickBoundaries(const Tie* tie, TickBoundaries& boundaries) const;
    void applyTiedNotesTickBoundaries(const Note* note, TickBoundaries& boundaries) const;
    std::pair<track_idx_t, track_idx_t> trackBoundaries(const ScoreChanges& changes) const;
    void notifyAboutChanges(const InstrumentTrackIdSet& oldTracks, const ChangedTrackIdSet& changedTracks);

    void collectChangesTracks(const InstrumentTrackId& trackId, ChangedTrackIdSet* result) const;
    //! True the first time a track is found without a profile: its items are skipped, and
    //! that is said once, not once per chord of every pass.
    bool isFirstMissingProfile(const InstrumentTrackId& trackId);

    ivra::modularity::ContextInject<orva::mpe::IArticulationProfilesRepository> articulationProfilesRepository { this };

    Score* m_score = nullptr;
    bool m_playRepeats = true;
    bool m_playChordSymbols = true;
    bool m_scoreDynamicsOffstream = true;
    bool m_metronomeEnabled = true;

    PlaybackEventsRenderer m_renderer;
    PlaybackSetupDataResolver m_setupResolver;

    std::unordered_map<InstrumentTrackId, PlaybackContextPtr, InstrumentTrackIdHash> m_playbackCtxMap;
    std::unordered_map<InstrumentTrackId, orva::mpe::PlaybackData, InstrumentTrackIdHash> m_playbackDataMap;
    std::unordered_map<InstrumentTrackId, bool, InstrumentTrackIdHash> m_sendOnScoreChangeMap;
    ChangedTrackIdSet m_tracksWithPendingChanges;

    // The walk under way: the repository and each track's profile, asked once.
    std::unordered_map<InstrumentTrackId, orva::mpe::ArticulationsProfilePtr, InstrumentTrackIdHash> m_walkProfiles;

    // Tracks whose missing profile was said already.
    InstrumentTrackIdSet m_saidWithoutProfile;

    // Changes that arrive while a build runs (the repeat list's clean-up can send one) wait
    // until it ends.
    int m_buildDepth = 0;
    std::vector<ScoreChanges> m_queuedChanges;
    //! Set while a change that reaches none of the contexts' sources is handled: the contexts
    //! already built stay as they are instead of walking the score again.
    bool m_keepBuiltContexts = false;

    ivra::async::Channel<InstrumentTrackIdSet> m_tracksDataChanged;
    ivra::async::Channel<InstrumentTrackId> m_trackAdded;
    ivra::async::Channel<InstrumentTrackId> m_trackRemoved;
};
}
