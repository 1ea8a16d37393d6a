#pragma once

// The frame shared by the five family sound tables: a table row, the table built from the
// rows, and the template that turns a family's lookup into a resolver step.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "global/mpe/playbacksetupdata.h"

namespace tes::engraving {
class Instrument;

//! One row of a family sound table: the catalogue id of an instrument and the sound it asks
//! for. The subcategories are listed in ascending value.
struct SetupDataRow {
    const char* instrumentId = nullptr;
    orva::mpe::SoundId soundId = orva::mpe::SoundId::Undefined;
    uint8_t subCategoryCount = 0;
    orva::mpe::SoundSubCategory subCategories[7] = {};
};

//! A row's record, and whether the instrument's primary flag adds "primary" or "secondary".
struct SetupDataEntry {
    orva::mpe::PlaybackSetupData setupData;
    bool addsPrimarySubCategory = false;
};

//! Keyed by the instrument id as UTF-8, compared exactly.
using SetupDataTable = std::unordered_map<std::string, SetupDataEntry>;

//! Builds a family table; a repeated id keeps its first row. The rows whose sound is
//! primaryRuleSound get the primary/secondary rule (Undefined: no row does).
SetupDataTable makeSetupDataTable(const SetupDataRow* rows, size_t count, orva::mpe::SoundCategory category,
                                  orva::mpe::SoundId primaryRuleSound = orva::mpe::SoundId::Undefined);

//! The table's entry for the instrument's id, or null.
const SetupDataEntry* findSetupDataEntry(const SetupDataTable& table, const Instrument* instrument);

//! A copy of the entry's record, or of the default (invalid) record for null. A row with the
//! primary rule gets "primary" or "secondary" by the instrument's flag, inserted before the
//! first subcategory of a greater value.
orva::mpe::PlaybackSetupData setupDataFromEntry(const SetupDataEntry* entry, const Instrument* instrument);

//! The text for a log line: UTF-8 with control characters written as "\xNN", so an id or
//! family read from a file cannot break or forge log lines.
std::string setupDataLogText(const orva::String& text);

//! Copies what every family answer takes from the instrument (single-note dynamics, MusicXML id).
void applyInstrumentSetup(const Instrument* instrument, orva::mpe::PlaybackSetupData& setupData);

//! A resolver step over one family: the family's doResolve, with the instrument's own flags.
template<class FamilyResolver>
class SetupDataResolverBase
{
public:
    //! False for a null instrument (the record is left as it was) and for a family miss.
    static bool resolve(const Instrument* instrument, orva::mpe::PlaybackSetupData& result)
    {
        if (!instrument) {
            return false;
        }
        result = FamilyResolver::doResolve(instrument);
        applyInstrumentSetup(instrument, result);
        return result.isValid();
    }
};
}
