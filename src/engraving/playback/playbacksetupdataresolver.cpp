/*
 * Picks the sound setup for a playback track. An instrument's own sound id text wins: it is
 * parsed, and the instrument's setup is then applied on top of it. Without that text, the
 * keyboards, strings, winds, percussions and voices resolvers are asked in that order, and the
 * first one that reports success fills the record. If none does, a warning is logged and the piano
 * record is copied in. Chord symbols and the metronome get fixed records of their own.
 */
#include "playbacksetupdataresolver.h"

#include "global/log.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/stringdata.h"

#include "keyboardssetupdataresolver.h"
#include "percussionssetupdataresolver.h"
#include "stringssetupdataresolver.h"
#include "voicessetupdataresolver.h"
#include "windssetupdataresolver.h"

using namespace orva::mpe;

namespace tes::engraving {
namespace {
// Built while the program starts: the fallback of every load that meets an unknown instrument.
const PlaybackSetupData kPianoSetupData(SoundId::Piano, SoundCategory::Keyboards, {}, false);
}

void PlaybackSetupDataResolver::resolveSetupData(const Instrument* instrument, PlaybackSetupData& result) const
{
    if (!instrument->soundId().empty()) {
        // Parsing comes first so that applyInstrumentSetup adjusts the parsed record instead of
        // being overwritten by it.
        result = PlaybackSetupData::fromString(instrument->soundId());
        applyInstrumentSetup(instrument, result);
        return;
    }

    // Short-circuit order: a later family resolver runs only when every earlier one returned
    // false, so an instrument known to two tables takes the earlier table's setup.
    if (KeyboardsSetupDataResolver::resolve(instrument, result)
        || StringsSetupDataResolver::resolve(instrument, result)
        || WindsSetupDataResolver::resolve(instrument, result)
        || PercussionsSetupDataResolver::resolve(instrument, result)
        || VoicesSetupDataResolver::resolve(instrument, result)) {
        return;
    }

    LOGW() << "Unable to resolve setup data for instrument, id: " << setupDataLogText(instrument->id())
           << ", family: " << setupDataLogText(instrument->family()) << "; fallback to piano";
    result = kPianoSetupData;
}

void PlaybackSetupDataResolver::resolveChordSymbolsSetupData(const Instrument* instrument, PlaybackSetupData& result) const
{
    if (instrument->stringData()->strings() == 0) {
        result = kPianoSetupData;
        return;
    }
    // Function-local static, built on the first call with strings and shared by every later call.
    static const PlaybackSetupData kChordSymbolsSetupData(SoundId::Guitar, SoundCategory::Strings,
                                                             { SoundSubCategory::Plucked, SoundSubCategory::Acoustic,
                                                               SoundSubCategory::Nylon }, false);
    result = kChordSymbolsSetupData;
}

void PlaybackSetupDataResolver::resolveMetronomeSetupData(PlaybackSetupData& result) const
{
    static const PlaybackSetupData kMetronomeSetupData(SoundId::Block, SoundCategory::Percussions,
                                                         { SoundSubCategory::Wooden }, false);
    result = kMetronomeSetupData;
}
}
