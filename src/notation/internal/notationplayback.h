/*
 * Declares the playback side of a notation, which reads its score only through an IGetScore
 * pointer. It keeps a playback model, the loop boundaries, a cached total play time and a tempo.
 * It reports changes through async notifications and channels: tracks added or removed, track data
 * changed, play time changed and loop boundaries changed. Its methods convert between ticks,
 * seconds and beats, trigger sounds for items, the metronome, the count-in and controllers, and
 * manage sound flags on staff text.
 */
#pragma once

#include "global/async/asyncable.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "engraving/playback/playbackmodel.h"

#include "../inotationconfiguration.h"
#include "../inotationplayback.h"

namespace tes::engraving {
class Score;
}

namespace tes::notation {
class IGetScore;

//! The playback hook of a master notation. It owns the score's playback model, keeps the
//! model's options in line with the settings and answers the player's questions.
class NotationPlayback : public INotationPlayback, public ivra::async::Asyncable, public ivra::modularity::Contextable
{
    // The settings interface comes in by injection, not through the constructor.
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;

public:
    NotationPlayback(IGetScore* getScore, ivra::async::Notification notationChanged,
                     const ivra::modularity::ContextPtr& iocCtx);

    void init() override;
    void reload() override;

    void setSendEventsOnScoreChange(const engraving::InstrumentTrackId& trackId, bool send) override;
    void sendEventsForChangedTracks() override;
    ivra::async::Channel<engraving::InstrumentTrackIdSet> tracksDataChanged() const override;

    const engraving::InstrumentTrackId& metronomeTrackId() const override;
    engraving::InstrumentTrackId chordSymbolsTrackId(const orva::ID& partId) const override;
    bool isChordSymbolsTrack(const engraving::InstrumentTrackId& trackId) const override;

    const orva::mpe::PlaybackData& trackPlaybackData(const engraving::InstrumentTrackId& trackId) const override;
    void triggerEventsForItems(const std::vector<const engraving::EngravingItem*>& items, orva::mpe::usecs_t duration,
                               bool flushSound) override;
    void triggerMetronome(tick_t tick) override;
    // The count-in length is handed back through the non-const reference, not through the return
    // value.
    void triggerCountIn(tick_t tick, secs_t& totalCountInDuration) override;
    void triggerControllers(const std::vector<orva::mpe::ControllerChangeEvent>& list, size_t staffIdx,
                            tick_t tick) override;

    engraving::InstrumentTrackIdSet existingTrackIdSet() const override;
    ivra::async::Channel<engraving::InstrumentTrackId> trackAdded() const override;
    ivra::async::Channel<engraving::InstrumentTrackId> trackRemoved() const override;

    secs_t totalPlayTime() const override;
    ivra::async::Channel<secs_t> totalPlayTimeChanged() const override;

    secs_t playedTickToSec(tick_t tick) const override;
    tick_t secToPlayedTick(secs_t sec) const override;
    tick_t secToTick(secs_t sec) const override;

    // Both lookups return a RetVal, so the caller gets a status along with the tick and must check
    // it before using the tick.
    orva::RetVal<tick_t> playPositionTickByRawTick(tick_t tick) const override;
    orva::RetVal<tick_t> playPositionTickByElement(const engraving::EngravingItem* element) const override;

    void addLoopBoundary(engraving::LoopBoundaryType boundaryType, tick_t tick) override;
    void setLoopBoundariesEnabled(bool enabled) override;
    bool isLoopEnabled() const override;
    const LoopBoundaries& loopBoundaries() const override;
    ivra::async::Notification loopBoundariesChanged() const override;

    const Tempo& multipliedTempo(tick_t tick) const override;
    MeasureBeat beat(tick_t tick) const override;
    tick_t beatToRawTick(int measureIndex, int beatIndex) const override;

    double tempoMultiplier() const override;
    void setTempoMultiplier(double multiplier) override;

    void addSoundFlags(const std::vector<engraving::StaffText*>& staffTextList) override;
    void removeSoundFlags(const engraving::InstrumentTrackIdSet& trackIdSet) override;
    bool hasSoundFlags(const engraving::InstrumentTrackIdSet& trackIdSet) override;

    //! The model, for tests and for the master notation's set-up.
    const engraving::PlaybackModel& playbackModel() const { return m_playbackModel; }

private:
    // The class stores no Score pointer of its own, only m_getScore.
    engraving::Score* score() const;

    void updateTotalPlayTime();
    void updateLoopBoundaries();
    void addLoopIn(tick_t tick);
    void addLoopOut(tick_t tick);
    bool doAddSoundFlag(engraving::StaffText* staffText);
    std::vector<engraving::StaffText*> collectStaffText(const engraving::InstrumentTrackIdSet& trackIdSet,
                                                        bool withSoundFlags) const;

    IGetScore* m_getScore = nullptr;
    ivra::async::Notification m_notationChanged;

    // This is paired with m_loopBoundariesChanged, the notification for loop changes.
    LoopBoundaries m_loopBoundaries;
    ivra::async::Notification m_loopBoundariesChanged;

    // The cached total play time starts at zero and is paired with the m_totalPlayTimeChanged
    // channel.
    secs_t m_totalPlayTime = 0.0;
    ivra::async::Channel<secs_t> m_totalPlayTimeChanged;

    // Being mutable lets const members write this field, for example to return a reference from
    // multipliedTempo.
    mutable Tempo m_currentTempo;

    // Being mutable lets const queries call the model's non-const members.
    mutable engraving::PlaybackModel m_playbackModel;
};
}
