/*
 * Tessiva engraving library.
 */
#pragma once

namespace tes::engraving {
class ChordRest;

//! How nextChordRest and prevChordRest step through a voice.
struct ChordRestNavigateOptions {
    bool skipGrace = false;              // step over grace chords
    bool skipMeasureRepeatRests = true;  // step over the rests hidden under measure repeats
    bool disableOverRepeats = false;     // stop where the next segment does not follow in playback
};

//! The next (previous) chord or rest of the same track, grace chords included unless skipped;
//! null when there is none.
ChordRest* nextChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options = {});
ChordRest* prevChordRest(const ChordRest* cr, const ChordRestNavigateOptions& options = {});
}
