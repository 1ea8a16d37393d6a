#include "playbackmodel.h"

using namespace tes::engraving;

namespace {
const orva::String PLAYBACK_CHORD_SYMBOLS_INSTRUMENT_ID(u"chord_symbols");
}

const InstrumentTrackId PlaybackModel::METRONOME_TRACK_ID = { orva::ID(999), orva::String(u"metronome") };

PlaybackModel::PlaybackModel(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
    m_playbackDataMap.max_load_factor(1.0f);
    m_sendOnScoreChange.max_load_factor(1.0f);
    m_tracksWithPendingChanges.max_load_factor(1.0f);
}

void PlaybackModel::load(Score* score)
{
    m_score = score;
}

void PlaybackModel::reload()
{
}

void PlaybackModel::setIsMetronomeEnabled(bool isEnabled)
{
    m_metronomeEnabled = isEnabled;
}

InstrumentTrackId PlaybackModel::chordSymbolsTrackId(const orva::ID& partId) const
{
    return { partId, PLAYBACK_CHORD_SYMBOLS_INSTRUMENT_ID };
}

bool PlaybackModel::isChordSymbolsTrack(const InstrumentTrackId& trackId) const
{
    return trackId.instrumentId == PLAYBACK_CHORD_SYMBOLS_INSTRUMENT_ID;
}

const orva::mpe::PlaybackData& PlaybackModel::resolveTrackPlaybackData(const InstrumentTrackId& trackId)
{
    return m_playbackDataMap[trackId];
}

InstrumentTrackIdSet PlaybackModel::existingTrackIdSet() const
{
    InstrumentTrackIdSet result;
    result.reserve(m_playbackDataMap.size());
    for (const auto& pair : m_playbackDataMap) {
        result.insert(pair.first);
    }
    return result;
}

void PlaybackModel::setSendEventsOnScoreChange(const InstrumentTrackId& trackId, bool send)
{
    m_sendOnScoreChange[trackId] = send;
}

void PlaybackModel::sendEventsForChangedTracks()
{
    if (m_tracksWithPendingChanges.empty()) {
        return;
    }
    InstrumentTrackIdSet changed;
    changed.swap(m_tracksWithPendingChanges);
    m_tracksDataChanged.send(changed);
}

void PlaybackModel::triggerEventsForItems(const std::vector<const EngravingItem*>&, orva::mpe::usecs_t, bool)
{
}

void PlaybackModel::triggerMetronome(int)
{
}

void PlaybackModel::triggerCountIn(int, orva::mpe::usecs_t& totalCountInDuration)
{
    totalCountInDuration = 0;
}

bool PlaybackModel::hasSoundFlags(const InstrumentTrackId&) const
{
    return false;
}
