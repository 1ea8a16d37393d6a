/*
 * Supplies the keyboard rows of the playback setup catalogue. Each row names an instrument id, the
 * sound it plays, a count, and a list of subcategories, and every row is placed in the Keyboards
 * sound category. The rows are turned into a lookup table once, on first use. doResolve finds the
 * instrument's entry in that table and converts it into playback setup data. The table building,
 * the entry search and the conversion are helpers this class calls, so the class itself holds only
 * its rows.
 */
#include "keyboardssetupdataresolver.h"

#include <iterator>

using namespace orva::mpe;

namespace tes::engraving {
namespace {
// Instrument id, sound, subcategories; the rows are data generated from the sound list.
const SetupDataRow kKeyboardsSetupDataRows[] = {
    { "celesta", SoundId::Celesta, 0, {} },
    { "clavichord", SoundId::Clavichord, 1, { SoundSubCategory::Baroque } },
    { "clavinet", SoundId::Clavichord, 1, { SoundSubCategory::Electric } },
    { "ondes-martenot", SoundId::OndesMartenot, 1, { SoundSubCategory::Electric } },
    { "harpsichord", SoundId::Harpsichord, 0, {} },
    { "virginal", SoundId::Virginal, 1, { SoundSubCategory::Baroque } },
    { "electric-piano", SoundId::Piano, 1, { SoundSubCategory::Electric } },
    { "grand-piano", SoundId::Piano, 1, { SoundSubCategory::Grand } },
    { "honky-tonk-piano", SoundId::Piano, 1, { SoundSubCategory::HonkyTonk } },
    { "piano", SoundId::Piano, 0, {} },
    { "toy-piano", SoundId::Piano, 1, { SoundSubCategory::Toy } },
    { "upright-piano", SoundId::Piano, 1, { SoundSubCategory::Upright } },
    { "hammond-organ", SoundId::Organ, 1, { SoundSubCategory::Hammond } },
    { "organ", SoundId::Organ, 0, {} },
    { "percussive-organ", SoundId::Organ, 1, { SoundSubCategory::Percussive } },
    { "pipe-organ", SoundId::Organ, 1, { SoundSubCategory::Piped } },
    { "rotary-organ", SoundId::Organ, 1, { SoundSubCategory::Rotary } },
    { "harmonium", SoundId::Organ, 1, { SoundSubCategory::Reed } },
    { "reed-organ", SoundId::Organ, 1, { SoundSubCategory::Reed } },
    { "brass-synthesizer", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Brass } },
    { "string-synthesizer", SoundId::Synthesizer, 2, { SoundSubCategory::String, SoundSubCategory::Electric } },
    { "mallet-synthesizer", SoundId::Synthesizer, 1, { SoundSubCategory::Electric } },
    { "atmosphere-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxAtmosphere } },
    { "brightness-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxBrightness } },
    { "crystal-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxCrystal } },
    { "echoes-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxEchoes } },
    { "goblins-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxGoblins } },
    { "rain-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxRain } },
    { "effect-synth", SoundId::Synthesizer, 7,
      { SoundSubCategory::Electric, SoundSubCategory::FxGoblins, SoundSubCategory::FxAtmosphere, SoundSubCategory::FxBrightness,
        SoundSubCategory::FxCrystal, SoundSubCategory::FxEchoes, SoundSubCategory::FxRain } },
    { "sine-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::SineWave } },
    { "square-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::SquareWave } },
    { "saw-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::SawtoothWave } },
    { "new-age-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::NewAge } },
    { "pad-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Pad, SoundSubCategory::Electric } },
    { "warm-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Warm } },
    { "poly-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Polysynth } },
    { "choir-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Choir } },
    { "metallic-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Metallic } },
    { "halo-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Halo } },
    { "sweep-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::Sweep } },
    { "soundtrack-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxSoundtrack } },
    { "sci-fi-synth", SoundId::Synthesizer, 2, { SoundSubCategory::Electric, SoundSubCategory::FxScifi } },
};
}

// Across the rows, the third column equals the length of the subcategory list: 0 with an empty
// list, 1, 2, or 7 for effect-synth. A new row must keep the two in step. Several ids share one
// sound and differ only in subcategories: six rows play Piano and seven play Organ. Clavinet plays
// Clavichord marked Electric. Plain piano and organ carry no subcategories. Harmonium and
// reed-organ have identical sound and subcategory values. Effect-synth combines Electric with the
// atmosphere, brightness, crystal, echoes, goblins and rain subcategories that the single-effect
// synths use one at a time.
const SetupDataTable& KeyboardsSetupDataResolver::table()
{
    // std::size passes the row count from the array itself, so adding a row needs no other change.
    // The static is initialized once, and the C++ rules make that initialization thread-safe.
    static const SetupDataTable rows
        = makeSetupDataTable(kKeyboardsSetupDataRows, std::size(kKeyboardsSetupDataRows), SoundCategory::Keyboards);
    return rows;
}

PlaybackSetupData KeyboardsSetupDataResolver::doResolve(const Instrument* instrument)
{
    // table() is called on every resolve but builds the table only on its first call.
    return setupDataFromEntry(findSetupDataEntry(table(), instrument), instrument);
}
}
