#include "playbacksetupdataresolver.h"

#include "global/log.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/stringdata.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
const PlaybackSetupData& psdPianoSetupData()
{
    static const PlaybackSetupData s_piano(SoundId::Piano, SoundCategory::Keyboards, {});
    return s_piano;
}
}

void PlaybackSetupDataResolver::resolveSetupData(const Instrument* instrument, PlaybackSetupData& result) const
{
    if (!instrument->soundId().empty()) {
        result = PlaybackSetupData::fromString(instrument->soundId());
        result.supportsSingleNoteDynamics = instrument->singleNoteDynamics();
        result.musicXmlSoundId = instrument->musicXmlId().toStdString();
        return;
    }

    LOGW() << "Unable to resolve setup data for instrument, id: " << instrument->id()
           << ", family: " << instrument->family() << "; fallback to piano";
    result = psdPianoSetupData();
}

void PlaybackSetupDataResolver::resolveChordSymbolsSetupData(const Instrument* instrument,
                                                             PlaybackSetupData& result) const
{
    if (instrument->stringData()->strings() == 0) {
        result = psdPianoSetupData();
        return;
    }
    static const PlaybackSetupData s_chordSymbols(SoundId::Guitar, SoundCategory::Strings,
                                                  { SoundSubCategory::Plucked, SoundSubCategory::Acoustic,
                                                    SoundSubCategory::Nylon });
    result = s_chordSymbols;
}

void PlaybackSetupDataResolver::resolveMetronomeSetupData(PlaybackSetupData& result) const
{
    static const PlaybackSetupData s_metronome(SoundId::Block, SoundCategory::Percussions,
                                               { SoundSubCategory::Wooden });
    result = s_metronome;
}
