/*
 * Keeps a per-track map of solo and mute flags, keyed by instrument track id. It is loaded from
 * the audio-settings JSON that a TvxReader provides and written back as indented JSON of the same
 * shape. setTrackSoloMuteState sends a change through a channel only when the stored state really
 * differs. Lookups of unknown tracks return a shared default state.
 */
#include "notationsolomutestate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "global/io/iodevice.h"
#include "global/log.h"

#include "engraving/infrastructure/tvxreader.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// A static default state lets trackSoloMuteState return a reference for tracks that have no
// record.
const INotationSoloMuteState::SoloMuteState kNoSoloMuteState;
}

orva::Ret NotationSoloMuteState::read(const TvxReader& reader, const orva::io::path_t& pathPrefix)
{
    return readJson(reader.readAudioSettingsJsonFile(pathPrefix));
}

orva::Ret NotationSoloMuteState::readJson(const orva::ByteArray& json)
{
    // Empty input fails with UnknownError and leaves the map unchanged.
    if (json.empty()) {
        return orva::Ret(orva::Ret::UnknownError);
    }
    // fromRawData does not copy, so json must outlive bytes, which holds within this function.
    const QByteArray bytes = QByteArray::fromRawData(json.constChar(), static_cast<qsizetype>(json.size()));
    // Malformed JSON or a missing "tracks" key gives an empty array, so the function returns Ok
    // with nothing added.
    const QJsonArray tracks = QJsonDocument::fromJson(bytes).object().value("tracks").toArray();
    for (const QJsonValue& value : tracks) {
        const QJsonObject track = value.toObject();
        bool ok = false;
        // The part id is stored as a decimal string; if it cannot be parsed, part id 0 is used.
        const qulonglong partId = track.value("partId").toString().toULongLong(&ok);
        InstrumentTrackId id;
        id.partId = orva::ID(ok ? static_cast<uint64_t>(partId) : 0);
        id.instrumentId = orva::String::fromQString(track.value("instrumentId").toString());

        const QJsonObject stateObj = track.value("soloMuteState").toObject();
        SoloMuteState state;
        state.mute = stateObj.value("mute").toBool();
        state.solo = stateObj.value("solo").toBool();
        // The first record of a track wins, also over what was there before reading.
        m_trackSoloMuteStatesMap.emplace(id, state);
    }
    return orva::Ret(orva::Ret::Ok);
}

orva::ByteArray NotationSoloMuteState::toJson() const
{
    QJsonArray tracks;
    for (const auto& [id, state] : m_trackSoloMuteStatesMap) {
        QJsonObject stateObj;
        stateObj["mute"] = state.mute;
        stateObj["solo"] = state.solo;
        QJsonObject track;
        track["instrumentId"] = id.instrumentId.toQString();
        // The part id is written as a decimal string, matching what readJson parses.
        track["partId"] = QString::number(static_cast<qulonglong>(id.partId.toUint64()));
        track["soloMuteState"] = stateObj;
        tracks.append(track);
    }
    QJsonObject root;
    root["tracks"] = tracks;
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return orva::ByteArray(bytes.constData(), static_cast<size_t>(bytes.size()));
}

orva::Ret NotationSoloMuteState::write(orva::io::IODevice* out)
{
    // A null device writes nothing, yet the function still returns Ok.
    if (out) {
        out->write(toJson());
    }
    return orva::Ret(orva::Ret::Ok);
}

bool NotationSoloMuteState::trackSoloMuteStateExists(const InstrumentTrackId& trackId) const
{
    return m_trackSoloMuteStatesMap.find(trackId) != m_trackSoloMuteStatesMap.end();
}

const INotationSoloMuteState::SoloMuteState& NotationSoloMuteState::trackSoloMuteState(const InstrumentTrackId& trackId) const
{
    auto it = m_trackSoloMuteStatesMap.find(trackId);
    return it != m_trackSoloMuteStatesMap.end() ? it->second : kNoSoloMuteState;
}

void NotationSoloMuteState::setTrackSoloMuteState(const InstrumentTrackId& trackId, const SoloMuteState& state)
{
    auto it = m_trackSoloMuteStatesMap.find(trackId);
    // An unchanged state returns early, so listeners hear only real changes.
    if (it != m_trackSoloMuteStatesMap.end() && it->second == state) {
        return;
    }
    m_trackSoloMuteStatesMap[trackId] = state;
    m_trackSoloMuteStateChanged.send(trackId, state);
}

void NotationSoloMuteState::removeTrackSoloMuteState(const InstrumentTrackId& trackId)
{
    // Removal sends nothing on the change channel.
    m_trackSoloMuteStatesMap.erase(trackId);
}

InstrumentTrackIdSet NotationSoloMuteState::trackIdSet() const
{
    InstrumentTrackIdSet ids;
    // Reserving the map's size avoids rehashing while the ids are copied.
    ids.reserve(m_trackSoloMuteStatesMap.size());
    for (const auto& entry : m_trackSoloMuteStatesMap) {
        ids.insert(entry.first);
    }
    return ids;
}

ivra::async::Channel<InstrumentTrackId, INotationSoloMuteState::SoloMuteState> NotationSoloMuteState::trackSoloMuteStateChanged() const
{
    return m_trackSoloMuteStateChanged;
}
