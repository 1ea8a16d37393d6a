/*
 * Holds a solo and a mute flag for each instrument track, keyed by InstrumentTrackId, and exposes
 * a channel that carries a track id with its SoloMuteState. Through read and write the state
 * travels with the project, and readJson and toJson handle its JSON form.
 */
#pragma once

#include <unordered_map>

#include "global/async/asyncable.h"
#include "global/types/bytearray.h"

#include "notation/inotationsolomutestate.h"

namespace tes::notation {
// The solo and mute flags of the notation's playback tracks.
class NotationSoloMuteState : public INotationSoloMuteState, public ivra::async::Asyncable
{
public:
    NotationSoloMuteState() = default;

    // The path prefix defaults to an empty path.
    orva::Ret read(const engraving::TvxReader& reader, const orva::io::path_t& pathPrefix = orva::io::path_t()) override;
    orva::Ret write(orva::io::IODevice* out) override;

    bool trackSoloMuteStateExists(const engraving::InstrumentTrackId& trackId) const override;
    const SoloMuteState& trackSoloMuteState(const engraving::InstrumentTrackId& trackId) const override;
    // Takes the track id and the whole SoloMuteState, so solo and mute are set together.
    void setTrackSoloMuteState(const engraving::InstrumentTrackId& trackId, const SoloMuteState& state) override;
    void removeTrackSoloMuteState(const engraving::InstrumentTrackId& trackId) override;
    engraving::InstrumentTrackIdSet trackIdSet() const override;

    ivra::async::Channel<engraving::InstrumentTrackId, SoloMuteState> trackSoloMuteStateChanged() const override;

    // The "tracks" document: read into the map (entries already there win), and written.
    orva::Ret readJson(const orva::ByteArray& json);
    orva::ByteArray toJson() const;

private:
    // One entry per track id; InstrumentTrackIdHash supplies the hash that unordered_map needs for
    // this key type.
    std::unordered_map<engraving::InstrumentTrackId, SoloMuteState, engraving::InstrumentTrackIdHash> m_trackSoloMuteStatesMap;
    // Returned by value from trackSoloMuteStateChanged(), so every caller gets a handle to this
    // same channel.
    ivra::async::Channel<engraving::InstrumentTrackId, SoloMuteState> m_trackSoloMuteStateChanged;
};
}
