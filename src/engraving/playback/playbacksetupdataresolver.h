#pragma once

#include "global/mpe/playbacksetupdata.h"

namespace tes::engraving {
class Instrument;

//! Decides the sound of every playback track: an instrument's own sound id text, else a
//! fixed piano sound; chord symbols sound as a nylon guitar on fretted instruments, as a
//! piano otherwise; the metronome is a wooden block.
class PlaybackSetupDataResolver
{
public:
    void resolveSetupData(const Instrument* instrument, orva::mpe::PlaybackSetupData& result) const;
    void resolveChordSymbolsSetupData(const Instrument* instrument, orva::mpe::PlaybackSetupData& result) const;
    void resolveMetronomeSetupData(orva::mpe::PlaybackSetupData& result) const;
};
}
