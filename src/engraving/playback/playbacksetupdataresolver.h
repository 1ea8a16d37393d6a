#pragma once

#include "global/mpe/playbacksetupdata.h"

namespace tes::engraving {
class Instrument;

//! Decides the sound of each playback track: an instrument's own sound id text, else the first
//! family table that knows the instrument (keyboards, strings, winds, percussions, voices), else
//! the piano with a warning. Stateless; any thread may call it, each with its own record.
class PlaybackSetupDataResolver
{
public:
    //! Replaces the whole record (not null instrument).
    void resolveSetupData(const Instrument* instrument, orva::mpe::PlaybackSetupData& result) const;
    //! Piano for an instrument without strings, a nylon guitar for one with strings.
    void resolveChordSymbolsSetupData(const Instrument* instrument, orva::mpe::PlaybackSetupData& result) const;
    //! A wooden block.
    void resolveMetronomeSetupData(orva::mpe::PlaybackSetupData& result) const;
};
}
