/*
 * Maps vocal instrument ids to playback setup data. A static row table lists for each id the sound
 * (Choir in every row), a count that matches the number of subcategories listed in braces, and
 * those subcategories. table() turns the rows once into a SetupDataTable tagged
 * SoundCategory::Voices. doResolve looks the instrument up in that table and builds the setup data
 * from the entry it finds.
 */
#include "voicessetupdataresolver.h"

#include <iterator>

using namespace orva::mpe;

namespace tes::engraving {
namespace {
// Instrument id, sound, subcategories; the rows are data generated from the sound list.
const SetupDataRow kVoicesSetupDataRows[] = {
    { "boy-soprano", SoundId::Choir, 2, { SoundSubCategory::Boy, SoundSubCategory::Soprano } },
    { "soprano", SoundId::Choir, 1, { SoundSubCategory::Soprano } },
    { "soprano-c-clef", SoundId::Choir, 1, { SoundSubCategory::Soprano } },
    { "mezzo-soprano", SoundId::Choir, 1, { SoundSubCategory::Soprano } },
    { "mezzo-soprano-c-clef", SoundId::Choir, 1, { SoundSubCategory::Soprano } },
    { "countertenor", SoundId::Choir, 1, { SoundSubCategory::CounterTenor } },
    { "alto", SoundId::Choir, 1, { SoundSubCategory::Alto } },
    { "alto-c-clef", SoundId::Choir, 1, { SoundSubCategory::Alto } },
    { "contralto", SoundId::Choir, 1, { SoundSubCategory::ContraAlto } },
    { "tenor", SoundId::Choir, 1, { SoundSubCategory::Tenor } },
    { "tenor-c-clef", SoundId::Choir, 1, { SoundSubCategory::Tenor } },
    { "baritone", SoundId::Choir, 1, { SoundSubCategory::Baritone } },
    { "baritone-c-clef", SoundId::Choir, 1, { SoundSubCategory::Baritone } },
    { "bass", SoundId::Choir, 1, { SoundSubCategory::Bass } },
    { "voice", SoundId::Choir, 0, {} },
    { "women", SoundId::Choir, 1, { SoundSubCategory::Female } },
    { "men", SoundId::Choir, 1, { SoundSubCategory::Male } },
};
}

// The function-local static is initialised on the first call, and the language makes that
// initialisation happen once even across threads. std::size passes all 17 rows.
const SetupDataTable& VoicesSetupDataResolver::table()
{
    static const SetupDataTable rows
        = makeSetupDataTable(kVoicesSetupDataRows, std::size(kVoicesSetupDataRows), SoundCategory::Voices);
    return rows;
}

PlaybackSetupData VoicesSetupDataResolver::doResolve(const Instrument* instrument)
{
    // Both the lookup and the conversion receive the instrument itself. table() is called on every
    // resolve but builds the table only on the first call.
    return setupDataFromEntry(findSetupDataEntry(table(), instrument), instrument);
}
}
