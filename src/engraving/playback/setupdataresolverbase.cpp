/*
 * Shared steps of the family sound resolvers. makeSetupDataTable turns a static row array into a
 * map from instrument id to setup record, and findSetupDataEntry looks an instrument's id up in
 * it. setupDataFromEntry copies the found record out, adding a primary or secondary subcategory
 * where the row carries that rule. applyInstrumentSetup then overwrites the record's
 * single-note-dynamics flag and MusicXML id, and setupDataLogText makes text fit for one log line.
 */
#include "setupdataresolverbase.h"

#include <cstdio>

#include "engraving/dom/instrument.h"

using namespace orva;
using namespace orva::mpe;

namespace tes::engraving {
SetupDataTable makeSetupDataTable(const SetupDataRow* rows, size_t count, SoundCategory category,
                                  SoundId primaryRuleSound)
{
    SetupDataTable table;
    table.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const SetupDataRow& row = rows[i];
        SoundSubCategories subCategories(row.subCategories, row.subCategories + row.subCategoryCount);
        // The rule needs a defined primaryRuleSound, so with the Undefined default no row gets it,
        // not even a row whose own sound is Undefined.
        SetupDataEntry entry { PlaybackSetupData(row.soundId, category, std::move(subCategories), false),
                               primaryRuleSound != SoundId::Undefined && row.soundId == primaryRuleSound };
        table.emplace(row.instrumentId, std::move(entry));
    }
    return table;
}

const SetupDataEntry* findSetupDataEntry(const SetupDataTable& table, const Instrument* instrument)
{
    auto it = table.find(instrument->id().toStdString());
    return it != table.end() ? &it->second : nullptr;
}

PlaybackSetupData setupDataFromEntry(const SetupDataEntry* entry, const Instrument* instrument)
{
    if (!entry) {
        static const PlaybackSetupData kDefaultSetupData;
        return kDefaultSetupData;
    }
    if (!entry->addsPrimarySubCategory) {
        return entry->setupData;
    }

    PlaybackSetupData result = entry->setupData;
    const SoundSubCategory added = instrument->isPrimary() ? SoundSubCategory::Primary : SoundSubCategory::Secondary;
    size_t pos = 0;
    // Using <= walks past an equal value too, so the added subcategory lands after the last entry
    // not greater than it and an ascending list stays ascending.
    while (pos < result.subCategories.size()
           && soundSubCategoryFromString(result.subCategories.at(pos)) <= added) {
        ++pos;
    }
    result.subCategories.insert(pos, soundSubCategoryToString(added));
    return result;
}

std::string setupDataLogText(const String& text)
{
    const std::string utf8 = text.toStdString();
    std::string result;
    result.reserve(utf8.size());
    for (char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Only bytes below 0x20 and DEL are escaped; bytes from 0x80 up, the pieces of multi-byte
        // UTF-8, pass through, and buf holds the four characters of \xNN plus the terminator.
        if (u < 0x20 || u == 0x7f) {
            char buf[5];
            std::snprintf(buf, sizeof(buf), "\\x%02X", u);
            result += buf;
        } else {
            result += c;
        }
    }
    return result;
}

void applyInstrumentSetup(const Instrument* instrument, PlaybackSetupData& setupData)
{
    setupData.supportsSingleNoteDynamics = instrument->singleNoteDynamics();
    setupData.musicXmlSoundId = instrument->musicXmlId().toStdString();
}
}
