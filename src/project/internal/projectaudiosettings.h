/*
 * Declares the concrete project audio-settings store. It implements the IProjectAudioSettings
 * accessors over in-memory maps for master, aux and track parameters, and adds read, write and
 * makeDefault. Setters report changes through the settingsChanged notification and through the
 * track-input and aux solo/mute channels held as members. Per-track solo/mute data is not a
 * member: write receives it from a notation solo/mute state. The JSON helpers are private and
 * serve read and write.
 */
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"
#include "global/types/ret.h"

#include "project/iprojectaudiosettings.h"

namespace tes::engraving {
class TvxReader;
class TvxWriter;
}

namespace tes::playback {
class IPlaybackConfiguration;
}

namespace tes::project {
// The audio set-up of a project, read from and written to the container's
// "audiosettings.json" entry.
class ProjectAudioSettings : public IProjectAudioSettings, public ivra::modularity::Contextable
{
public:
    // Resolved through the global injector and may be empty; read and makeDefault check it before
    // asking for the new-project, replaced or replacement profile names.
    ivra::modularity::GlobalInject<playback::IPlaybackConfiguration> playbackConfiguration;

public:
    explicit ProjectAudioSettings(const ivra::modularity::ContextPtr& iocCtx);

    const orva::audio::AudioOutputParams& masterAudioOutputParams() const override;
    void setMasterAudioOutputParams(const orva::audio::AudioOutputParams& params) override;

    bool containsAuxOutputParams(AuxIndex index) const override;
    const orva::audio::AudioOutputParams& auxOutputParams(AuxIndex index) const override;
    void setAuxOutputParams(AuxIndex index, const orva::audio::AudioOutputParams& params) override;

    const TrackInputParamsMap& allTrackInputParams() const override;
    const orva::audio::AudioSourceParams& trackInputParams(const engraving::InstrumentTrackId& id) const override;
    void setTrackInputParams(const engraving::InstrumentTrackId& id, const orva::audio::AudioSourceParams& params) override;
    void clearTrackInputParams() override;
    ivra::async::Channel<engraving::InstrumentTrackId> trackInputParamsChanged() const override;

    bool trackHasExistingOutputParams(const engraving::InstrumentTrackId& id) const override;
    const orva::audio::AudioOutputParams& trackOutputParams(const engraving::InstrumentTrackId& id) const override;
    void setTrackOutputParams(const engraving::InstrumentTrackId& id, const orva::audio::AudioOutputParams& params) override;

    const SoloMuteState& auxSoloMuteState(AuxIndex index) const override;
    void setAuxSoloMuteState(AuxIndex index, const SoloMuteState& state) override;
    ivra::async::Channel<AuxIndex, SoloMuteState> auxSoloMuteStateChanged() const override;

    void removeTrackParams(const engraving::InstrumentTrackId& id) override;

    const orva::String& activeSoundProfile() const override;
    void setActiveSoundProfile(const orva::String& profileName) override;

    ivra::async::Notification settingsChanged() const override;

    // Code 1 and no change when the entry is missing or empty; malformed content is
    // read leniently (defaults) and gives code 0.
    orva::Ret read(const engraving::TvxReader& reader);
    // Always code 0: the save road checks the writer itself.
    orva::Ret write(engraving::TvxWriter& writer, notation::INotationSoloMuteStatePtr masterSoloMuteStatePtr);
    // The profile for new projects, set without a notification.
    void makeDefault();

    // The format tokens (exact, case-sensitive).
    static orva::audio::AudioResourceType resourceTypeFromString(const QString& string);
    static orva::audio::AudioSourceType sourceTypeFromString(const QString& string);
    static QString sourceTypeToString(orva::audio::AudioSourceType type);

private:
    // Each *FromJson helper turns a missing or wrongly typed value into a default instead of
    // failing.
    orva::audio::AudioOutputParams outputParamsFromJson(const QJsonObject& object) const;
    SoloMuteState soloMuteStateFromJson(const QJsonObject& object) const;
    orva::audio::AudioSourceParams inputParamsFromJson(const QJsonObject& object) const;
    orva::audio::AudioResourceMeta resourceMetaFromJson(const QJsonObject& object) const;
    orva::audio::AudioUnitConfig unitConfigFromJson(const QJsonObject& object) const;
    orva::audio::AudioFxChain fxChainFromJson(const QJsonObject& fxChainObject) const;
    orva::audio::AuxSendsParams auxSendsFromJson(const QJsonArray& objectList) const;
    orva::audio::AudioFxParams fxParamsFromJson(const QJsonObject& object) const;
    orva::audio::AuxSendParams auxSendParamsFromJson(const QJsonObject& object) const;
    std::map<orva::String, orva::String> attributesFromJson(const QJsonObject& object) const;

    QJsonObject outputParamsToJson(const orva::audio::AudioOutputParams& params) const;
    QJsonObject soloMuteStateToJson(const SoloMuteState& state) const;
    QJsonObject inputParamsToJson(const orva::audio::AudioSourceParams& params) const;
    QJsonObject resourceMetaToJson(const orva::audio::AudioResourceMeta& meta) const;
    QJsonObject unitConfigToJson(const orva::audio::AudioUnitConfig& config) const;
    QJsonObject fxChainToJson(const orva::audio::AudioFxChain& fxChain) const;
    QJsonArray auxSendsToJson(const orva::audio::AuxSendsParams& auxSends) const;
    QJsonObject fxParamsToJson(const orva::audio::AudioFxParams& fxParams) const;
    QJsonObject auxSendParamsToJson(const orva::audio::AuxSendParams& auxParams) const;
    QJsonObject attributesToJson(const std::map<orva::String, orva::String>& attributes) const;

    // Builders for one element of the "aux" and "tracks" arrays; an aux entry's solo/mute state
    // comes from this object, a track's from the given state pointer.
    QJsonObject buildAuxObject(AuxIndex index, const orva::audio::AudioOutputParams& params) const;
    QJsonObject buildTrackObject(notation::INotationSoloMuteStatePtr masterSoloMuteStatePtr,
                                 const engraving::InstrumentTrackId& id) const;

    orva::audio::AudioOutputParams m_masterOutputParams;
    // Ordered, so write can take the highest aux index from rbegin.
    std::map<AuxIndex, orva::audio::AudioOutputParams> m_auxOutputParams;
    // May hold indexes that have no output entry; write covers those indexes too.
    std::unordered_map<AuxIndex, SoloMuteState> m_auxSoloMuteStatesMap;
    ivra::async::Channel<AuxIndex, SoloMuteState> m_auxSoloMuteStateChanged;

    // Input and output params live in separate maps: a track can have one without the other, and
    // removeTrackParams clears both.
    TrackInputParamsMap m_trackInputParamsMap;
    std::unordered_map<engraving::InstrumentTrackId, orva::audio::AudioOutputParams,
                       engraving::InstrumentTrackIdHash> m_trackOutputParamsMap;

    // Fired by each setter on a real change, once for clearTrackInputParams and once per affected
    // map in removeTrackParams.
    ivra::async::Notification m_settingsChanged;
    // Carries the id of each track whose input params were set, cleared or removed.
    ivra::async::Channel<engraving::InstrumentTrackId> m_trackInputParamsChanged;

    orva::String m_activeSoundProfileName;
};

using ProjectAudioSettingsPtr = std::shared_ptr<ProjectAudioSettings>;
}
