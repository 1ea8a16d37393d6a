/*
 * Declares the interface for reading and changing one project's audio parameters, shared through
 * IProjectAudioSettingsPtr. Track parameters are keyed by InstrumentTrackId, hashed with
 * InstrumentTrackIdHash. Aux outputs and aux solo/mute states are keyed by a one-byte AuxIndex, so
 * at most 256 aux indexes can be addressed. Getters return const references, so a caller holding
 * one relies on the implementing object staying alive.
 */
#pragma once

#include <memory>
#include <unordered_map>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/audio/audiotypes.h"
#include "global/types/string.h"

#include "engraving/dom/part.h"
#include "notation/inotationsolomutestate.h"

namespace tes::project {
// The audio set-up of one project: master and aux outputs, each track's input and output,
// the aux channels' solo/mute states and the active sound profile.
class IProjectAudioSettings
{
public:
    using AuxIndex = uint8_t;
    using SoloMuteState = notation::INotationSoloMuteState::SoloMuteState;
    using TrackInputParamsMap = std::unordered_map<engraving::InstrumentTrackId, orva::audio::AudioSourceParams,
                                                   engraving::InstrumentTrackIdHash>;

    // Virtual so that an implementation is destroyed correctly through an IProjectAudioSettings
    // pointer.
    virtual ~IProjectAudioSettings() = default;

    virtual const orva::audio::AudioOutputParams& masterAudioOutputParams() const = 0;
    virtual void setMasterAudioOutputParams(const orva::audio::AudioOutputParams& params) = 0;

    // Check before calling auxOutputParams: that getter returns a reference and has no way to
    // report a missing index.
    virtual bool containsAuxOutputParams(AuxIndex index) const = 0;
    virtual const orva::audio::AudioOutputParams& auxOutputParams(AuxIndex index) const = 0;
    virtual void setAuxOutputParams(AuxIndex index, const orva::audio::AudioOutputParams& params) = 0;

    virtual const TrackInputParamsMap& allTrackInputParams() const = 0;
    virtual const orva::audio::AudioSourceParams& trackInputParams(const engraving::InstrumentTrackId& id) const = 0;
    virtual void setTrackInputParams(const engraving::InstrumentTrackId& id, const orva::audio::AudioSourceParams& params) = 0;
    virtual void clearTrackInputParams() = 0;
    // Carries only the changed track's id; read its new values through trackInputParams.
    virtual ivra::async::Channel<engraving::InstrumentTrackId> trackInputParamsChanged() const = 0;

    // Check before calling trackOutputParams, which returns a reference and cannot signal a
    // missing track.
    virtual bool trackHasExistingOutputParams(const engraving::InstrumentTrackId& id) const = 0;
    virtual const orva::audio::AudioOutputParams& trackOutputParams(const engraving::InstrumentTrackId& id) const = 0;
    virtual void setTrackOutputParams(const engraving::InstrumentTrackId& id, const orva::audio::AudioOutputParams& params) = 0;

    virtual const SoloMuteState& auxSoloMuteState(AuxIndex index) const = 0;
    virtual void setAuxSoloMuteState(AuxIndex index, const SoloMuteState& state) = 0;
    // Carries both the aux index and its new state, so one subscription covers every aux channel.
    virtual ivra::async::Channel<AuxIndex, SoloMuteState> auxSoloMuteStateChanged() const = 0;

    virtual void removeTrackParams(const engraving::InstrumentTrackId& id) = 0;

    virtual const orva::String& activeSoundProfile() const = 0;
    virtual void setActiveSoundProfile(const orva::String& profileName) = 0;

    virtual ivra::async::Notification settingsChanged() const = 0;
};

using IProjectAudioSettingsPtr = std::shared_ptr<IProjectAudioSettings>;
}
