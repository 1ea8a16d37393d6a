/*
 * Builds and serves the catalogue of instrument templates, score orders, genres, groups and
 * string-tuning presets. load clears the old catalogue and reads the shipped instruments and
 * score-orders files, then each user file, into the global lists. It then indexes every usable
 * template by id and adds templates for sampler instruments the shipped files do not describe.
 * Last, it reads string-tuning presets from JSON. init loads once and reloads when the user
 * instruments folder changes; lookups that miss return shared default-constructed objects.
 */
#include "instrumentsrepository.h"

#include "global/log.h"
#include "global/mpe/playbacksetupdata.h"
#include "global/profiler/profiler.h"
#include "global/serialization/json.h"
#include "global/translation.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/scoreorder.h"

using namespace orva;
using namespace tes::notation;
using namespace tes::engraving;

namespace {
// The sampler's clef codes; any other code is the treble clef.
ClefType irClefFromSamplerCode(int code)
{
    // Code 2 gives ClefType::F, while 1, 14 or a negative code falls through to ClefType::G.
    switch (code) {
    case 2: return ClefType::F;
    case 3: return ClefType::C3;
    case 4: return ClefType::C4;
    case 5: return ClefType::PERC;
    case 6: return ClefType::G8_VA;
    case 7: return ClefType::G8_VB;
    case 8: return ClefType::F_8VA;
    case 9: return ClefType::F8_VB;
    case 10: return ClefType::C5;
    case 11: return ClefType::C2;
    case 12: return ClefType::C1;
    case 13: return ClefType::G_1;
    default: break;
    }
    return ClefType::G;
}

// A sound the shipped templates already describe: a known id with only known subcategories.
bool irIsKnownSound(const mpe::PlaybackSetupData& setupData)
{
    // An unknown id alone marks the sound as new.
    if (mpe::soundIdFromString(setupData.id) == mpe::SoundId::Unknown) {
        return false;
    }
    // One unknown subcategory is enough to mark the sound as new, even when the id is known.
    for (const String& sub : setupData.subCategories) {
        if (mpe::soundSubCategoryFromString(sub) == mpe::SoundSubCategory::Unknown) {
            return false;
        }
    }
    return true;
}

// Id of the group that gathers sampler instruments for which no shipped group was found.
const char* kIrOtherGroupId = "other_group";
}

InstrumentsRepository::InstrumentsRepository(const ivra::modularity::ContextPtr& iocCtx)
    : ivra::modularity::Contextable(iocCtx)
{
}

void InstrumentsRepository::init()
{
    // Subscribed only when the configuration exists; load runs either way and stops at its own
    // assertion when it is missing.
    if (configuration.get()) {
        configuration.get()->userInstrumentsFolderChanged().onReceive(this, [this](const io::path_t&) {
            load();
        });
    }

    load();
}

void InstrumentsRepository::deinit()
{
    // The global lists own the templates: emptied here, nothing of the catalogue outlives
    // the module that loaded it.
    m_instrumentTemplates.clear();
    m_instrumentTemplatesMap.clear();
    clearInstrumentTemplates();
}

const InstrumentTemplateList& InstrumentsRepository::instrumentTemplates() const
{
    return m_instrumentTemplates;
}

const InstrumentTemplate& InstrumentsRepository::instrumentTemplate(const String& instrumentId) const
{
    auto it = m_instrumentTemplatesMap.find(instrumentId);
    if (it != m_instrumentTemplatesMap.end()) {
        return *it->second;
    }
    // A miss still returns a reference, to a shared empty template, so an empty result rather than
    // null signals an unknown id.
    static const InstrumentTemplate empty;
    return empty;
}

const std::vector<ScoreOrder>& InstrumentsRepository::orders() const
{
    return instrumentOrders;
}

const ScoreOrder& InstrumentsRepository::order(const String& id) const
{
    // Linear search: the first order with the id wins, and a miss returns a shared empty order.
    for (const ScoreOrder& order : instrumentOrders) {
        if (order.id == id) {
            return order;
        }
    }
    static const ScoreOrder empty;
    return empty;
}

const std::vector<InstrumentGenre*>& InstrumentsRepository::genres() const
{
    return instrumentGenres;
}

const std::vector<InstrumentGroup*>& InstrumentsRepository::groups() const
{
    return instrumentGroups;
}

const StringTuningsMap& InstrumentsRepository::stringTuningsPresets() const
{
    return m_stringTuningsPresets;
}

void InstrumentsRepository::load()
{
    PROFILE_FUNCTION();

    // Clearing before reading lets a reload start from nothing rather than stack onto the old
    // catalogue.
    m_instrumentTemplates.clear();
    m_instrumentTemplatesMap.clear();
    clearInstrumentTemplates();

    ON_ASSERT_FAILED(configuration.get()) {
        return;
    }
    const INotationConfiguration* conf = configuration.get().get();

    const io::path_t instrumentsPath = conf->instrumentsXmlPath();
    // A failed file is logged and skipped while later files still load, so the catalogue can end
    // up partial.
    if (!loadInstrumentTemplates(String::fromUtf8(instrumentsPath.c_str()))) {
        LOGE() << "Could not load instruments from " << instrumentsPath;
    }

    const io::path_t ordersPath = conf->scoreOrdersXmlPath();
    if (!loadInstrumentTemplates(String::fromUtf8(ordersPath.c_str()))) {
        LOGE() << "Could not load score orders from " << ordersPath;
    }

    // User files load after the shipped ones, into the same global lists.
    for (const io::path_t& path : conf->userInstrumentsAndScoreOrdersPaths()) {
        if (!loadInstrumentTemplates(String::fromUtf8(path.c_str()))) {
            LOGE() << "Could not load user instruments and score orders from " << path;
        }
    }

    std::unordered_map<String, InstrumentTemplate*> templatesByMusicXmlId;
    for (const InstrumentGroup* group : instrumentGroups) {
        for (InstrumentTemplate* templ : group->instrumentTemplates) {
            // Templates lacking a track name or long names stay in their group but are left out of
            // the list and both indexes.
            if (templ->trackName.empty() || templ->longNames.empty()) {
                continue;
            }
            m_instrumentTemplates.push_back(templ);
            // For duplicate ids or MusicXML ids, the later template in group order replaces the
            // earlier one in the maps, while the list keeps both.
            m_instrumentTemplatesMap[templ->id] = templ;
            templatesByMusicXmlId[templ->musicXmlId] = templ;
        }
    }

    // Runs after the MusicXML index is built, so sampler templates can borrow family, group and
    // genres from shipped ones.
    loadOrvaInstruments(templatesByMusicXmlId);

    const io::path_t presetsPath = conf->stringTuningsPresetsPath();
    if (!loadStringTuningsPresets(presetsPath)) {
        LOGE() << "Could not load string tunings presets from " << presetsPath << "!";
    }
}

void InstrumentsRepository::loadOrvaInstruments(const std::unordered_map<String, InstrumentTemplate*>& templatesByMusicXmlId)
{
    PROFILE_FUNCTION();

    // Without the sampler service only shipped and user templates are available.
    if (!samplerInfo.get()) {
        return;
    }

    InstrumentGroup* otherGroup = nullptr;
    const String otherGroupId = String::fromAscii(kIrOtherGroupId);

    for (const orvasampler::InstrumentInfo& info : samplerInfo.get()->instrumentList()) {
        const mpe::PlaybackSetupData setupData = mpe::PlaybackSetupData::fromString(info.soundDescription);
        // Only valid descriptions that the shipped templates do not already cover become new
        // templates.
        if (!setupData.isValid() || irIsKnownSound(setupData)) {
            continue;
        }

        InstrumentTemplate* templ = new InstrumentTemplate();
        templ->id = info.id;
        templ->soundId = info.soundDescription;
        templ->musicXmlId = info.musicXmlId;
        templ->trackName = info.name;
        templ->longNames = { StaffName(info.name, 0) };
        templ->shortNames = { StaffName(info.shortName, 0) };

        // A staffLayout of 1 gives two staves joined by a brace and barline, the second in
        // ClefType::F; any other value gives one staff.
        const bool grandStaff = info.staffLayout == 1;
        templ->staffCount = grandStaff ? 2 : 1;
        templ->clefTypes[0] = ClefTypeList(irClefFromSamplerCode(info.clef));
        if (grandStaff) {
            templ->bracketSpan[0] = 2;
            templ->barlineSpan[0] = true;
            templ->bracket[0] = BracketType::BRACE;
            templ->bracket[1] = BracketType::BRACE;
            templ->clefTypes[1] = ClefTypeList(ClefType::F);
        }
        // Every staff slot gets the same line count, including slots past staffCount.
        templ->staffLines.fill(info.staffLines);

        // An empty MusicXML id skips the lookup, leaving family and group unset.
        if (!info.musicXmlId.empty()) {
            auto it = templatesByMusicXmlId.find(info.musicXmlId);
            if (it != templatesByMusicXmlId.end()) {
                const InstrumentTemplate* shipped = it->second;
                templ->family = shipped->family;
                templ->groupId = shipped->groupId;
                if (shipped != templ) {
                    templ->genres = shipped->genres;
                }
            }
        }

        // The Other group is created at most once per call, and only if some sampler template has
        // no group.
        if (templ->groupId.empty()) {
            if (!otherGroup) {
                otherGroup = new InstrumentGroup();
                otherGroup->id = otherGroupId;
                otherGroup->name = mtrc("instruments", "Other");
                otherGroup->extended = false;
                instrumentGroups.push_back(otherGroup);
            }
            templ->groupId = otherGroupId;
        }

        if (templ->genres.empty()) {
            // A template with no genres gets "common" when that genre exists; otherwise it stays
            // without a genre.
            if (InstrumentGenre* common = searchInstrumentGenre(String(u"common"))) {
                templ->genres.push_back(common);
            }
        }

        m_instrumentTemplates.push_back(templ);
        m_instrumentTemplatesMap[templ->id] = templ;
        // Unlike shipped templates, which arrive in their groups, these are added to their group
        // here.
        addTemplateToGroup(templ, templ->groupId);
    }
}

bool InstrumentsRepository::loadStringTuningsPresets(const io::path_t& path)
{
    PROFILE_FUNCTION();

    ON_ASSERT_FAILED(fileSystem.get()) {
        return false;
    }

    // A missing file is logged and reported as failure, and the presets already stored stay.
    Ret ret = fileSystem.get()->exists(path);
    if (!ret.success()) {
        LOGE() << ret.toString();
        return false;
    }

    RetVal<ByteArray> data = fileSystem.get()->readFile(path);
    if (!data.ret.success()) {
        LOGE() << data.ret.toString();
        return false;
    }

    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(data.val, &err);
    // A parse error rejects the whole file before any preset is stored.
    if (!err.empty()) {
        LOGE() << "failed parse string tunings presets, err: " << err;
        return false;
    }

    const JsonArray root = doc.rootArray();
    for (size_t i = 0; i < root.size(); ++i) {
        const JsonObject object = root.at(i).toObject();

        std::vector<StringTuningsInfo> infos;
        const JsonArray strings = object.value("strings").toArray();
        infos.reserve(strings.size());
        for (size_t s = 0; s < strings.size(); ++s) {
            const JsonObject stringsObject = strings.at(s).toObject();

            StringTuningsInfo info;
            // number is the expected string count, and each preset must list exactly that many
            // values.
            info.number = static_cast<size_t>(stringsObject.value("number").toInt());

            const JsonArray presets = stringsObject.value("presets").toArray();
            info.presets.reserve(presets.size());
            for (size_t p = 0; p < presets.size(); ++p) {
                const JsonObject presetObject = presets.at(p).toObject();

                StringTuningPreset preset;
                // The name is translated in the instruments/stringTunings context, so a logged
                // name is the translated one.
                preset.name = trc("instruments/stringTunings", presetObject.value("name").toStdString().c_str());

                const JsonArray values = presetObject.value("value").toArray();
                preset.value.reserve(values.size());
                for (size_t v = 0; v < values.size(); ++v) {
                    preset.value.push_back(values.at(v).toInt());
                }

                // E.g. number 6 with a five-value preset: that preset is dropped and the rest of
                // the list is kept.
                if (preset.value.size() != info.number) {
                    LOGE() << "Invalid preset " << preset.name;
                    continue;
                }

                // useFlats keeps its default when the key is absent.
                if (presetObject.contains("useFlats")) {
                    preset.useFlats = presetObject.value("useFlats").toBool();
                }

                info.presets.push_back(std::move(preset));
            }

            infos.push_back(std::move(info));
        }

        // familyId takes precedence over instrumentId when both are present.
        const std::string key = object.contains("familyId") ? object.value("familyId").toStdString()
                                : object.value("instrumentId").toStdString();
        // The first list for a key wins, also over later reloads.
        m_stringTuningsPresets.emplace(key, std::move(infos));
    }

    return true;
}
