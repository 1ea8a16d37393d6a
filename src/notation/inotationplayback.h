#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/mpe/events.h"
#include "global/types/id.h"
#include "global/types/number.h"
#include "global/types/ret.h"

#include "engraving/dom/part.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
enum class LoopBoundaryType : int32_t;
class EngravingItem;
class StaffText;
}

namespace tes::notation {
//! Ticks at 1920 per whole note; -1 stands for no tick.
using tick_t = int32_t;
using secs_t = orva::number_t<double>;

//! The score's loop range and whether looping is on. A range whose two ticks have
//! numerator 0 counts as empty.
struct LoopBoundaries {
    engraving::Fraction loopInTick;
    engraving::Fraction loopOutTick;
    bool enabled = false;

    bool isNull() const { return loopInTick.numerator() == 0 && loopOutTick.numerator() == 0; }
};

//! A tempo as a player shows it: beats per minute of a beat unit.
struct Tempo {
    int valueBpm = 0;
    engraving::DurationType duration = engraving::DurationType::V_QUARTER;
    bool withDot = false;

    bool operator==(const Tempo& other) const = default;
};

//! A position as measure and beat, both from 0.
struct MeasureBeat {
    int measureIndex = 0;
    int maxMeasureIndex = 0;
    float beat = 0.f;
    int maxBeatIndex = 0;

    bool operator==(const MeasureBeat& other) const = default;
};

//! The playback hook of a master notation: the score's performance data per track, the
//! conversions between ticks, played ticks (repeats unrolled) and seconds, the loop range,
//! tempo and immediate events. Without a score the conversions answer 0 and the position
//! lookups a failure with code -1.
class INotationPlayback
{
public:
    virtual ~INotationPlayback() = default;

    virtual void init() = 0;
    virtual void reload() = 0;

    virtual void setSendEventsOnScoreChange(const engraving::InstrumentTrackId& trackId, bool send) = 0;
    virtual void sendEventsForChangedTracks() = 0;
    virtual ivra::async::Channel<engraving::InstrumentTrackIdSet> tracksDataChanged() const = 0;

    virtual const engraving::InstrumentTrackId& metronomeTrackId() const = 0;
    virtual engraving::InstrumentTrackId chordSymbolsTrackId(const orva::ID& partId) const = 0;
    virtual bool isChordSymbolsTrack(const engraving::InstrumentTrackId& trackId) const = 0;

    virtual const orva::mpe::PlaybackData& trackPlaybackData(const engraving::InstrumentTrackId& trackId) const = 0;
    virtual void triggerEventsForItems(const std::vector<const engraving::EngravingItem*>& items,
                                       orva::mpe::usecs_t duration, bool flushSound) = 0;
    virtual void triggerMetronome(tick_t tick) = 0;
    //! 0 seconds when nothing is rendered.
    virtual void triggerCountIn(tick_t tick, secs_t& totalCountInDuration) = 0;
    virtual void triggerControllers(const std::vector<orva::mpe::ControllerChangeEvent>& list, size_t staffIdx,
                                    tick_t tick) = 0;

    virtual engraving::InstrumentTrackIdSet existingTrackIdSet() const = 0;
    virtual ivra::async::Channel<engraving::InstrumentTrackId> trackAdded() const = 0;
    virtual ivra::async::Channel<engraving::InstrumentTrackId> trackRemoved() const = 0;

    //! The play time of the whole score plus a 3-second tail.
    virtual secs_t totalPlayTime() const = 0;
    virtual ivra::async::Channel<secs_t> totalPlayTimeChanged() const = 0;

    virtual secs_t playedTickToSec(tick_t tick) const = 0;
    virtual tick_t secToPlayedTick(secs_t sec) const = 0;
    virtual tick_t secToTick(secs_t sec) const = 0;

    virtual orva::RetVal<tick_t> playPositionTickByRawTick(tick_t tick) const = 0;
    virtual orva::RetVal<tick_t> playPositionTickByElement(const engraving::EngravingItem* element) const = 0;

    //! Tick 0 stands for the start of the first measure, 2 for the end of the last and 1
    //! for the selection.
    virtual void addLoopBoundary(engraving::LoopBoundaryType boundaryType, tick_t tick) = 0;
    virtual void setLoopBoundariesEnabled(bool enabled) = 0;
    virtual bool isLoopEnabled() const = 0;
    virtual const LoopBoundaries& loopBoundaries() const = 0;
    virtual ivra::async::Notification loopBoundariesChanged() const = 0;

    virtual const Tempo& multipliedTempo(tick_t tick) const = 0;
    virtual MeasureBeat beat(tick_t tick) const = 0;
    virtual tick_t beatToRawTick(int measureIndex, int beatIndex) const = 0;

    virtual double tempoMultiplier() const = 0;
    virtual void setTempoMultiplier(double multiplier) = 0;

    virtual void addSoundFlags(const std::vector<engraving::StaffText*>& staffTextList) = 0;
    virtual void removeSoundFlags(const engraving::InstrumentTrackIdSet& trackIdSet) = 0;
    virtual bool hasSoundFlags(const engraving::InstrumentTrackIdSet& trackIdSet) = 0;
};

using INotationPlaybackPtr = std::shared_ptr<INotationPlayback>;
}
