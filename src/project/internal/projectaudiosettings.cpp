/*
 * Holds a project's audio mixer set-up and converts it to and from JSON: the master output,
 * numbered aux outputs with their solo/mute states, per-track input (sound source) and output
 * parameters, and the active sound profile name. Setters compare against the stored value and
 * raise settingsChanged only on a real change. Track input changes and aux solo/mute changes are
 * also sent, with their id or index, on dedicated channels. read turns the bytes from a TvxReader
 * into these members through a tree of *FromJson helpers, each of which falls back to defaults for
 * missing or wrongly typed values. write builds the same tree with *ToJson helpers, adds per-track
 * solo/mute data taken from the notation state it is given, and passes indented JSON to a
 * TvxWriter.
 */
#include "projectaudiosettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QByteArray>
#include <QJsonDocument>

#include "global/realfn.h"

#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "playback/iplaybackconfiguration.h"

using namespace orva;
using namespace orva::audio;
using namespace tes::project;
using tes::engraving::InstrumentTrackId;

namespace {
// Resource type tokens of the format, in the order of the enumeration (-1 .. 3).
const std::pair<AudioResourceType, const char*> kAudiosettingsResourceTypes[] = {
    { AudioResourceType::Undefined, "undefined" },
    { AudioResourceType::FluidSoundfont, "fluid_soundfont" },
    { AudioResourceType::VstPlugin, "vst_plugin" },
    { AudioResourceType::OrvaPlugin, "orva_plugin" },
    { AudioResourceType::OrvaSamplerSoundPack, "orva_sampler_sound_pack" },
};

// Source type tokens, matched exactly by sourceTypeFromString and sourceTypeToString; a token that
// is not in this table reads as Undefined.
const std::pair<AudioSourceType, const char*> kAudiosettingsSourceTypes[] = {
    { AudioSourceType::Undefined, "undefined" },
    { AudioSourceType::Fluid, "fluid" },
    { AudioSourceType::Vsti, "vsti" },
    { AudioSourceType::OrvaSampler, "orvasampler" },
};

// Scans the resource table linearly; a value missing from it is written as the Undefined token, so
// it reads back as AudioResourceType::Undefined.
QString audioSettingsResourceTypeToString(AudioResourceType type)
{
    for (const auto& pair : kAudiosettingsResourceTypes) {
        if (pair.first == type) {
            return QString::fromLatin1(pair.second);
        }
    }
    return QStringLiteral("undefined");
}

// A double narrowed to a float; beyond the float range it becomes infinite (a plain cast
// would be undefined there).
float audioSettingsNarrow(double d)
{
    // NaN stays NaN. In the range checks, 1e39 exceeds the float maximum (about 3.4e38) and
    // becomes +infinity, while -1e39 becomes -infinity.
    if (std::isnan(d)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (d > std::numeric_limits<float>::max()) {
        return std::numeric_limits<float>::infinity();
    }
    if (d < std::numeric_limits<float>::lowest()) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
}

// A number, a numeric text or a boolean as a float; anything else is 0.
float audioSettingsFloat(const QJsonValue& value)
{
    // Traced: 0.25 gives 0.25, true gives 1, the text "2.5" gives 2.5, the text "loud" fails to
    // parse and gives 0, and null, arrays, objects or a missing key give 0.
    if (value.isDouble()) {
        return audioSettingsNarrow(value.toDouble());
    }
    if (value.isBool()) {
        return value.toBool() ? 1.f : 0.f;
    }
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        return ok ? audioSettingsNarrow(d) : 0.f;
    }
    return 0.f;
}

// The low 8 bits of a 32-bit value, as a signed chain position.
AudioFxChainOrder audioSettingsChainPosition(long long value)
{
    // A value outside the 32-bit signed range gives position 0 instead of being truncated;
    // 5000000000, for example, gives 0.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    // Inside the range only the lowest byte survives: 300 gives 44 and 256 gives 0, so distinct
    // keys can collapse onto one position.
    return static_cast<AudioFxChainOrder>(static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(value))));
}

// A value that is not a string (a number, null or a missing key) yields an empty string; text is
// converted to UTF-8.
std::string audioSettingsUtf8(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// A function-local static, so a lookup of a missing aux or track can return a reference that
// outlives the call without inserting anything into the maps.
const AudioOutputParams& audioSettingsDefaultOutput()
{
    static const AudioOutputParams params;
    return params;
}
}

ProjectAudioSettings::ProjectAudioSettings(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

// ---- Accessors ----

const AudioOutputParams& ProjectAudioSettings::masterAudioOutputParams() const
{
    return m_masterOutputParams;
}

// The equality check keeps settingsChanged from firing when the same parameters are set again.
void ProjectAudioSettings::setMasterAudioOutputParams(const AudioOutputParams& params)
{
    if (m_masterOutputParams == params) {
        return;
    }
    m_masterOutputParams = params;
    m_settingsChanged.notify();
}

bool ProjectAudioSettings::containsAuxOutputParams(AuxIndex index) const
{
    return m_auxOutputParams.find(index) != m_auxOutputParams.end();
}

// A missing index returns the shared default and does not create an entry; containsAuxOutputParams
// tells the two cases apart.
const AudioOutputParams& ProjectAudioSettings::auxOutputParams(AuxIndex index) const
{
    auto it = m_auxOutputParams.find(index);
    return it != m_auxOutputParams.end() ? it->second : audioSettingsDefaultOutput();
}

// New indexes and changed values are stored and reported only through settingsChanged; unlike
// track input or aux solo/mute changes, aux outputs have no per-index channel.
void ProjectAudioSettings::setAuxOutputParams(AuxIndex index, const AudioOutputParams& params)
{
    auto it = m_auxOutputParams.find(index);
    if (it != m_auxOutputParams.end() && it->second == params) {
        return;
    }
    m_auxOutputParams[index] = params;
    m_settingsChanged.notify();
}

const IProjectAudioSettings::TrackInputParamsMap& ProjectAudioSettings::allTrackInputParams() const
{
    return m_trackInputParamsMap;
}

// A missing id gets a static default-constructed AudioSourceParams, and the map is left untouched.
const AudioSourceParams& ProjectAudioSettings::trackInputParams(const InstrumentTrackId& id) const
{
    static const AudioSourceParams kDefaultParams;
    auto it = m_trackInputParamsMap.find(id);
    return it != m_trackInputParamsMap.end() ? it->second : kDefaultParams;
}

void ProjectAudioSettings::setTrackInputParams(const InstrumentTrackId& id, const AudioSourceParams& params)
{
    auto it = m_trackInputParamsMap.find(id);
    if (it != m_trackInputParamsMap.end() && it->second == params) {
        return;
    }
    // Both signals go out after the map is updated, the per-track channel first, so listeners
    // already read the new value.
    m_trackInputParamsMap.insert_or_assign(id, params);
    m_trackInputParamsChanged.send(id);
    m_settingsChanged.notify();
}

// Erases and reports one entry at a time, so a listener reacting to an id already reads the
// default from trackInputParams. settingsChanged fires once at the end, and not at all when the
// map was already empty. Output params are left as they are.
void ProjectAudioSettings::clearTrackInputParams()
{
    if (m_trackInputParamsMap.empty()) {
        return;
    }

    while (!m_trackInputParamsMap.empty()) {
        auto it = m_trackInputParamsMap.begin();
        // The id is copied before erase because the iterator, and the key it refers to, are
        // invalid afterwards.
        const InstrumentTrackId id = it->first;
        m_trackInputParamsMap.erase(it);
        m_trackInputParamsChanged.send(id);
    }
    m_settingsChanged.notify();
}

ivra::async::Channel<InstrumentTrackId> ProjectAudioSettings::trackInputParamsChanged() const
{
    return m_trackInputParamsChanged;
}

bool ProjectAudioSettings::trackHasExistingOutputParams(const InstrumentTrackId& id) const
{
    return m_trackOutputParamsMap.find(id) != m_trackOutputParamsMap.end();
}

const AudioOutputParams& ProjectAudioSettings::trackOutputParams(const InstrumentTrackId& id) const
{
    auto it = m_trackOutputParamsMap.find(id);
    return it != m_trackOutputParamsMap.end() ? it->second : audioSettingsDefaultOutput();
}

// Unlike the other setters, the value is always stored, so the mute and solo fields stay current.
// settingsChanged fires only for a new id, or for a difference in fxChain or auxSends, or in
// volumeDb or balance as compared through RealIsEqual.
void ProjectAudioSettings::setTrackOutputParams(const InstrumentTrackId& id, const AudioOutputParams& params)
{
    bool changed = true;
    auto it = m_trackOutputParamsMap.find(id);
    if (it != m_trackOutputParamsMap.end()) {
        // Mute, solo and forced mute belong to the solo/mute states, not to these settings.
        const AudioOutputParams& stored = it->second;
        changed = stored.fxChain != params.fxChain
                  || !RealIsEqual(stored.volumeDb, params.volumeDb)
                  || !RealIsEqual(stored.balance, params.balance)
                  || stored.auxSends != params.auxSends;
    }

    m_trackOutputParamsMap.insert_or_assign(id, params);

    if (changed) {
        m_settingsChanged.notify();
    }
}

// A missing index gives a static default state without inserting one.
const IProjectAudioSettings::SoloMuteState& ProjectAudioSettings::auxSoloMuteState(AuxIndex index) const
{
    static const SoloMuteState kDefaultState;
    auto it = m_auxSoloMuteStatesMap.find(index);
    return it != m_auxSoloMuteStatesMap.end() ? it->second : kDefaultState;
}

void ProjectAudioSettings::setAuxSoloMuteState(AuxIndex index, const SoloMuteState& state)
{
    auto it = m_auxSoloMuteStatesMap.find(index);
    // Only the mute and solo fields decide whether the state changed. On a change, the index and
    // the new state are sent on the channel, then settingsChanged fires.
    if (it != m_auxSoloMuteStatesMap.end() && it->second.mute == state.mute && it->second.solo == state.solo) {
        return;
    }
    m_auxSoloMuteStatesMap.insert_or_assign(index, state);
    m_auxSoloMuteStateChanged.send(index, state);
    m_settingsChanged.notify();
}

ivra::async::Channel<IProjectAudioSettings::AuxIndex, IProjectAudioSettings::SoloMuteState>
ProjectAudioSettings::auxSoloMuteStateChanged() const
{
    return m_auxSoloMuteStateChanged;
}

// Each map is handled separately, so removing an id present in both raises settingsChanged twice.
// Only input removal is sent on trackInputParamsChanged, and an unknown id changes nothing.
void ProjectAudioSettings::removeTrackParams(const InstrumentTrackId& id)
{
    auto inputIt = m_trackInputParamsMap.find(id);
    if (inputIt != m_trackInputParamsMap.end()) {
        m_trackInputParamsMap.erase(inputIt);
        m_trackInputParamsChanged.send(id);
        m_settingsChanged.notify();
    }

    auto outputIt = m_trackOutputParamsMap.find(id);
    if (outputIt != m_trackOutputParamsMap.end()) {
        m_trackOutputParamsMap.erase(outputIt);
        m_settingsChanged.notify();
    }
}

const String& ProjectAudioSettings::activeSoundProfile() const
{
    return m_activeSoundProfileName;
}

void ProjectAudioSettings::setActiveSoundProfile(const String& profileName)
{
    if (m_activeSoundProfileName == profileName) {
        return;
    }
    m_activeSoundProfileName = profileName;
    m_settingsChanged.notify();
}

ivra::async::Notification ProjectAudioSettings::settingsChanged() const
{
    return m_settingsChanged;
}

// Only the profile name is touched; with no playback configuration available it becomes empty.
void ProjectAudioSettings::makeDefault()
{
    auto config = playbackConfiguration.get();
    m_activeSoundProfileName = config ? config->soundProfileForNewProjects() : String();
}

// ---- Reading ----

Ret ProjectAudioSettings::read(const engraving::TvxReader& reader)
{
    const ByteArray bytes = reader.readAudioSettingsJsonFile();
    // Nothing is modified before this check, so a missing or empty entry leaves the current
    // settings untouched.
    if (bytes.empty()) {
        return Ret(Ret::Code::UnknownError);
    }

    const QByteArray json(reinterpret_cast<const char*>(bytes.constData()), static_cast<qsizetype>(bytes.size()));
    // Text that fails to parse, or whose top level is not an object, gives an empty root; every
    // value below then takes its default and the read still succeeds.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject root = doc.isObject() ? doc.object() : QJsonObject();

    // The master output is replaced outright, whereas the maps below are filled with emplace,
    // which keeps any entry already present for a key; on an object that already holds entries,
    // those entries win over the file's.
    m_masterOutputParams = outputParamsFromJson(root.value("master").toObject());

    const QJsonArray auxArray = root.value("aux").toArray();
    // Only size modulo 256 entries are read: 3 entries give 3, 256 give none and 258 give the
    // first 2.
    const AuxIndex auxCount = static_cast<AuxIndex>(auxArray.size() % 256);
    for (AuxIndex i = 0; i < auxCount; ++i) {
        // A non-object entry reads as an empty object, so each aux read gets both an output entry
        // and a solo/mute entry, with defaults (mute and solo false) where values are missing.
        const QJsonObject auxObject = auxArray.at(i).toObject();
        m_auxOutputParams.emplace(i, outputParamsFromJson(auxObject.value("out").toObject()));
        m_auxSoloMuteStatesMap.emplace(i, soloMuteStateFromJson(auxObject.value("soloMuteState").toObject()));
    }

    const QJsonArray tracksArray = root.value("tracks").toArray();
    for (const QJsonValue& trackValue : tracksArray) {
        const QJsonObject trackObject = trackValue.toObject();

        // partId comes from the decimal text written by buildTrackObject; instrumentId is taken as
        // it stands.
        InstrumentTrackId id;
        id.partId = ID(trackObject.value("partId").toString());
        id.instrumentId = String::fromQString(trackObject.value("instrumentId").toString());

        // A missing "in" or "out" object gives default parameters, and both are still inserted, so
        // a track written only for its solo/mute state comes back with default input and output
        // entries.
        AudioSourceParams inParams = inputParamsFromJson(trackObject.value("in").toObject());
        AudioOutputParams outParams = outputParamsFromJson(trackObject.value("out").toObject());

        // Older sampler packs were named by a path; their stable id is in an attribute.
        if (inParams.resourceMeta.type == AudioResourceType::OrvaSamplerSoundPack
            && inParams.resourceMeta.id.find('\\') != std::string::npos) {
            const String& uid = inParams.resourceMeta.attributeVal(u"orvaUID");
            // Without a non-empty orvaUID attribute, the path stays as the id.
            if (!uid.empty()) {
                inParams.resourceMeta.id = uid.toStdString();
            }
        }

        m_trackInputParamsMap.emplace(id, std::move(inParams));
        m_trackOutputParamsMap.emplace(id, std::move(outParams));
    }

    // A missing or empty profile takes the new-project profile, and the replaced profile name is
    // swapped for its replacement; without a playback configuration, the name read stays as it is,
    // even when empty.
    m_activeSoundProfileName = String::fromQString(root.value("activeSoundProfile").toString());
    if (auto config = playbackConfiguration.get()) {
        if (m_activeSoundProfileName.empty()) {
            m_activeSoundProfileName = config->soundProfileForNewProjects();
        } else if (m_activeSoundProfileName == config->replacedSoundProfileName()) {
            m_activeSoundProfileName = config->replacementSoundProfileName();
        }
    }

    return Ret(Ret::Code::Ok);
}

// Missing or non-numeric values become 0 through audioSettingsFloat. A volume of 1e39 narrows to
// infinity and is reset to 0; balance gets no such check, and neither value is clamped to a range.
AudioOutputParams ProjectAudioSettings::outputParamsFromJson(const QJsonObject& object) const
{
    AudioOutputParams result;
    result.fxChain = fxChainFromJson(object.value("fxChain").toObject());
    result.balance = audioSettingsFloat(object.value("balance"));
    const float volume = audioSettingsFloat(object.value("volumeDb"));
    result.volumeDb = std::isfinite(volume) ? volume : 0.f;
    result.auxSends = auxSendsFromJson(object.value("auxSends").toArray());
    return result;
}

// toBool(false) gives false for a missing key and for non-boolean values such as 1 or "true".
IProjectAudioSettings::SoloMuteState ProjectAudioSettings::soloMuteStateFromJson(const QJsonObject& object) const
{
    SoloMuteState result;
    result.mute = object.value("mute").toBool(false);
    result.solo = object.value("solo").toBool(false);
    return result;
}

AudioSourceParams ProjectAudioSettings::inputParamsFromJson(const QJsonObject& object) const
{
    AudioSourceParams result;
    result.resourceMeta = resourceMetaFromJson(object.value("resourceMeta").toObject());
    result.unitConfiguration = unitConfigFromJson(object.value("unitConfiguration").toObject());
    return result;
}

// An unknown or missing type token gives Undefined; a missing id or vendor gives an empty string.
AudioResourceMeta ProjectAudioSettings::resourceMetaFromJson(const QJsonObject& object) const
{
    AudioResourceMeta result;
    result.id = audioSettingsUtf8(object.value("id"));
    result.hasNativeEditorSupport = object.value("hasNativeEditorSupport").toBool(false);
    result.vendor = audioSettingsUtf8(object.value("vendor"));
    result.type = resourceTypeFromString(object.value("type").toString());
    result.attributes = attributesFromJson(object.value("attributes").toObject());
    return result;
}

// Each value is base64 text decoded back to raw bytes. The string is built with an explicit length
// so embedded zero bytes survive; for example, "AAE=" gives the two bytes 0x00 0x01. A non-string
// value gives an empty configuration under its key.
AudioUnitConfig ProjectAudioSettings::unitConfigFromJson(const QJsonObject& object) const
{
    AudioUnitConfig result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Configurations are opaque bytes: kept byte for byte, valid UTF-8 or not.
        const QByteArray bytes = it.value().isString() ? QByteArray::fromBase64(it.value().toString().toLatin1())
                                 : QByteArray();
        result.emplace(it.key().toStdString(), std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    return result;
}

AudioFxChain ProjectAudioSettings::fxChainFromJson(const QJsonObject& fxChainObject) const
{
    AudioFxChain result;
    // The object keeps its keys sorted: of two keys on one position the first stays.
    for (auto it = fxChainObject.begin(); it != fxChainObject.end(); ++it) {
        bool ok = false;
        // Keys are read as base-10 integers. A non-numeric key such as "abc" maps to position 0,
        // and so does 256 after narrowing, so with keys "0" and "256" only the entry under "0" is
        // kept. The position comes from the key, not from the entry's own chainOrder, which is
        // read separately.
        const long long key = it.key().toLongLong(&ok, 10);
        const AudioFxChainOrder position = ok ? audioSettingsChainPosition(key) : 0;
        result.emplace(position, fxParamsFromJson(it.value().toObject()));
    }
    return result;
}

// Order is kept, so the n-th entry stays the n-th send; a non-object entry becomes a default send
// (inactive, amount 0).
AuxSendsParams ProjectAudioSettings::auxSendsFromJson(const QJsonArray& objectList) const
{
    AuxSendsParams result;
    result.reserve(static_cast<size_t>(objectList.size()));
    for (const QJsonValue& value : objectList) {
        result.push_back(auxSendParamsFromJson(value.toObject()));
    }
    return result;
}

AudioFxParams ProjectAudioSettings::fxParamsFromJson(const QJsonObject& object) const
{
    AudioFxParams result;
    result.active = object.value("active").toBool(false);

    // chainOrder is taken only from a finite whole number: 259 gives 3, while 2.5, the text "3" or
    // a missing value give 0.
    const QJsonValue chainOrder = object.value("chainOrder");
    result.chainOrder = 0;
    if (chainOrder.isDouble()) {
        const double d = chainOrder.toDouble();
        if (std::isfinite(d) && std::floor(d) == d) {
            result.chainOrder = audioSettingsChainPosition(static_cast<long long>(d));
        }
    }

    result.resourceMeta = resourceMetaFromJson(object.value("resourceMeta").toObject());
    result.unitConfiguration = unitConfigFromJson(object.value("unitConfiguration").toObject());
    // Categories are not stored in the JSON. They are rebuilt on every read from the resource's
    // "categories" attribute, which is why fxParamsToJson does not write them.
    result.categories = audioFxCategoriesFromString(result.resourceMeta.attributeVal(u"categories"));
    return result;
}

AuxSendParams ProjectAudioSettings::auxSendParamsFromJson(const QJsonObject& object) const
{
    AuxSendParams result;
    // signalAmount goes through the same lenient float conversion and is not clamped.
    result.signalAmount = audioSettingsFloat(object.value("signalAmount"));
    result.active = object.value("active").toBool(false);
    return result;
}

std::map<String, String> ProjectAudioSettings::attributesFromJson(const QJsonObject& object) const
{
    std::map<String, String> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Non-string attribute values become empty strings; keys cannot repeat because JSON object
        // keys are unique.
        result.emplace(String::fromQString(it.key()), String::fromQString(it.value().toString()));
    }
    return result;
}

// ---- Writing ----

Ret ProjectAudioSettings::write(engraving::TvxWriter& writer, notation::INotationSoloMuteStatePtr masterSoloMuteStatePtr)
{
    QJsonObject root;
    root["master"] = outputParamsToJson(m_masterOutputParams);

    // Position i of the array is aux index i: a gap is written as a default aux, so the
    // indexes after it survive a round trip.
    // An aux channel muted or soloed without output parameters of its own counts too, so
    // that its state is not lost.
    int lastIndex = m_auxOutputParams.empty() ? -1 : int(m_auxOutputParams.rbegin()->first);
    for (const auto& pair : m_auxSoloMuteStatesMap) {
        lastIndex = std::max(lastIndex, int(pair.first));
    }
    QJsonArray auxArray;
    if (lastIndex >= 0) {
        for (int i = 0; i <= lastIndex; ++i) {
            const AuxIndex index = static_cast<AuxIndex>(i);
            // For a gap, auxOutputParams returns the shared default without inserting it into the
            // map.
            auxArray.append(buildAuxObject(index, auxOutputParams(index)));
        }
    }
    root["aux"] = auxArray;

    QJsonArray tracksArray;
    // Every track with input params is written; an id that has only output params and no solo/mute
    // entry is not written at all.
    for (const auto& pair : m_trackInputParamsMap) {
        tracksArray.append(buildTrackObject(masterSoloMuteStatePtr, pair.first));
    }
    // A track muted or soloed without a sound of its own is written too: its state would
    // otherwise be gone after the save.
    if (masterSoloMuteStatePtr) {
        for (const InstrumentTrackId& id : masterSoloMuteStatePtr->trackIdSet()) {
            // Ids already written through the input map are skipped, so no track appears twice.
            if (m_trackInputParamsMap.find(id) == m_trackInputParamsMap.end()) {
                tracksArray.append(buildTrackObject(masterSoloMuteStatePtr, id));
            }
        }
    }
    root["tracks"] = tracksArray;

    root["activeSoundProfile"] = m_activeSoundProfileName.toQString();

    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    writer.writeAudioSettingsJsonFile(ByteArray(json.constData(), static_cast<size_t>(json.size())));

    return Ret(Ret::Code::Ok);
}

// The output object is always written, but soloMuteState only when a state is stored for the
// index; an aux read back without one gets mute and solo false.
QJsonObject ProjectAudioSettings::buildAuxObject(AuxIndex index, const AudioOutputParams& params) const
{
    QJsonObject auxObject;
    auxObject["out"] = outputParamsToJson(params);

    auto it = m_auxSoloMuteStatesMap.find(index);
    if (it != m_auxSoloMuteStatesMap.end()) {
        auxObject["soloMuteState"] = soloMuteStateToJson(it->second);
    }
    return auxObject;
}

QJsonObject ProjectAudioSettings::buildTrackObject(notation::INotationSoloMuteStatePtr masterSoloMuteStatePtr,
                                                   const InstrumentTrackId& id) const
{
    QJsonObject result;
    result["instrumentId"] = id.instrumentId.toQString();
    // partId is written as the decimal text of its 64-bit value, which read passes back to ID.
    // "in", "out" and "soloMuteState" appear only when their source has data for the id.
    result["partId"] = QString::number(id.partId.toUint64());

    auto inputIt = m_trackInputParamsMap.find(id);
    if (inputIt != m_trackInputParamsMap.end()) {
        result["in"] = inputParamsToJson(inputIt->second);
    }

    auto outputIt = m_trackOutputParamsMap.find(id);
    if (outputIt != m_trackOutputParamsMap.end()) {
        result["out"] = outputParamsToJson(outputIt->second);
    }

    if (masterSoloMuteStatePtr && masterSoloMuteStatePtr->trackSoloMuteStateExists(id)) {
        result["soloMuteState"] = soloMuteStateToJson(masterSoloMuteStatePtr->trackSoloMuteState(id));
    }
    return result;
}

// fxChain, balance and volumeDb are always written, an empty chain as {}. auxSends is left out
// when empty, which also reads back as an empty list.
QJsonObject ProjectAudioSettings::outputParamsToJson(const AudioOutputParams& params) const
{
    QJsonObject result;
    result["fxChain"] = fxChainToJson(params.fxChain);
    result["balance"] = static_cast<double>(params.balance);
    result["volumeDb"] = static_cast<double>(params.volumeDb);
    if (!params.auxSends.empty()) {
        result["auxSends"] = auxSendsToJson(params.auxSends);
    }
    return result;
}

QJsonObject ProjectAudioSettings::soloMuteStateToJson(const SoloMuteState& state) const
{
    QJsonObject result;
    result["mute"] = state.mute;
    result["solo"] = state.solo;
    return result;
}

QJsonObject ProjectAudioSettings::inputParamsToJson(const AudioSourceParams& params) const
{
    QJsonObject result;
    result["resourceMeta"] = resourceMetaToJson(params.resourceMeta);
    result["unitConfiguration"] = unitConfigToJson(params.unitConfiguration);
    return result;
}

// The type goes through the resource token table; the keys match those that resourceMetaFromJson
// looks up.
QJsonObject ProjectAudioSettings::resourceMetaToJson(const AudioResourceMeta& meta) const
{
    QJsonObject result;
    result["id"] = QString::fromStdString(meta.id);
    result["type"] = audioSettingsResourceTypeToString(meta.type);
    result["vendor"] = QString::fromStdString(meta.vendor);
    result["attributes"] = attributesToJson(meta.attributes);
    result["hasNativeEditorSupport"] = meta.hasNativeEditorSupport;
    return result;
}

// Base64 lets arbitrary bytes pass through JSON text, which has to be valid Unicode;
// unitConfigFromJson reverses it.
QJsonObject ProjectAudioSettings::unitConfigToJson(const AudioUnitConfig& config) const
{
    QJsonObject result;
    for (const auto& pair : config) {
        const QByteArray bytes(pair.second.data(), static_cast<qsizetype>(pair.second.size()));
        result[QString::fromStdString(pair.first)] = QString::fromLatin1(bytes.toBase64());
    }
    return result;
}

// Chain positions become decimal keys, which fxChainFromJson parses back in base 10.
QJsonObject ProjectAudioSettings::fxChainToJson(const AudioFxChain& fxChain) const
{
    QJsonObject result;
    for (const auto& pair : fxChain) {
        result[QString::number(static_cast<int>(pair.first))] = fxParamsToJson(pair.second);
    }
    return result;
}

QJsonArray ProjectAudioSettings::auxSendsToJson(const AuxSendsParams& auxSends) const
{
    QJsonArray result;
    for (const AuxSendParams& params : auxSends) {
        result.append(auxSendParamsToJson(params));
    }
    return result;
}

QJsonObject ProjectAudioSettings::fxParamsToJson(const AudioFxParams& fxParams) const
{
    QJsonObject result;
    result["active"] = fxParams.active;
    result["chainOrder"] = static_cast<int>(fxParams.chainOrder);
    result["resourceMeta"] = resourceMetaToJson(fxParams.resourceMeta);
    result["unitConfiguration"] = unitConfigToJson(fxParams.unitConfiguration);
    return result;
}

QJsonObject ProjectAudioSettings::auxSendParamsToJson(const AuxSendParams& auxParams) const
{
    QJsonObject result;
    result["active"] = auxParams.active;
    result["signalAmount"] = static_cast<double>(auxParams.signalAmount);
    return result;
}

QJsonObject ProjectAudioSettings::attributesToJson(const std::map<String, String>& attributes) const
{
    QJsonObject result;
    for (const auto& pair : attributes) {
        result[pair.first.toQString()] = pair.second.toQString();
    }
    return result;
}

// ---- Tokens ----

AudioResourceType ProjectAudioSettings::resourceTypeFromString(const QString& string)
{
    for (const auto& pair : kAudiosettingsResourceTypes) {
        if (string == QLatin1String(pair.second)) {
            return pair.first;
        }
    }
    return AudioResourceType::Undefined;
}

AudioSourceType ProjectAudioSettings::sourceTypeFromString(const QString& string)
{
    for (const auto& pair : kAudiosettingsSourceTypes) {
        if (string == QLatin1String(pair.second)) {
            return pair.first;
        }
    }
    return AudioSourceType::Undefined;
}

// A value that is not in the table is written as "undefined", the same token as
// AudioSourceType::Undefined.
QString ProjectAudioSettings::sourceTypeToString(AudioSourceType type)
{
    for (const auto& pair : kAudiosettingsSourceTypes) {
        if (pair.first == type) {
            return QString::fromLatin1(pair.second);
        }
    }
    return QStringLiteral("undefined");
}
