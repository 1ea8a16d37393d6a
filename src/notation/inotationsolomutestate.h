#pragma once

#include <memory>

#include "global/async/channel.h"
#include "global/io/path.h"
#include "global/types/ret.h"

#include "engraving/dom/part.h"

namespace orva::io {
class IODevice;
}

namespace tes::engraving {
class TvxReader;
}

namespace tes::notation {
// Per playback track of a notation: muted, soloed. Stored as the "tracks" list of the
// "audiosettings.json" entry under the notation's folder.
class INotationSoloMuteState
{
public:
    struct SoloMuteState {
        bool mute = false;
        bool solo = false;

        bool operator==(const SoloMuteState& other) const { return mute == other.mute && solo == other.solo; }
        bool operator!=(const SoloMuteState& other) const { return !(*this == other); }
    };

    virtual ~INotationSoloMuteState() = default;

    virtual orva::Ret read(const engraving::TvxReader& reader, const orva::io::path_t& pathPrefix = orva::io::path_t()) = 0;
    virtual orva::Ret write(orva::io::IODevice* out) = 0;

    virtual bool trackSoloMuteStateExists(const engraving::InstrumentTrackId& trackId) const = 0;
    virtual const SoloMuteState& trackSoloMuteState(const engraving::InstrumentTrackId& trackId) const = 0;
    virtual void setTrackSoloMuteState(const engraving::InstrumentTrackId& trackId, const SoloMuteState& state) = 0;
    virtual void removeTrackSoloMuteState(const engraving::InstrumentTrackId& trackId) = 0;
    // Every track that has a stored state, in no particular order.
    virtual engraving::InstrumentTrackIdSet trackIdSet() const = 0;

    virtual ivra::async::Channel<engraving::InstrumentTrackId, SoloMuteState> trackSoloMuteStateChanged() const = 0;
};

using INotationSoloMuteStatePtr = std::shared_ptr<INotationSoloMuteState>;
}
