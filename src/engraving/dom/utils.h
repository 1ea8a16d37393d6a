#pragma once

// Pitch, tonal pitch class (tpc), step and line conversions.

#include "engraving/types/types.h"

namespace tes::engraving {
// Interim pitch helpers for notes and chords, until the full set lands here; the full set
// replaces this block (same names and signatures).
enum class Prefer : int8_t {
    Flats = 8,
    Nearest = 11,
    Sharps = 13,
};

bool tpcIsValid(int tpc);
//! The pitch class of the natural letter plus the alteration, not reduced (C flat is -1).
int tpc2pitch(int tpc);
int pitch2tpc(int pitch, Key key, Prefer prefer);
int tpc2alterByKey(int tpc, Key key);
//! The scale degree of the tpc in the major key, 0 for the tonic.
int tpc2degree(int tpc, Key key);
int absStep(int tpc, int pitch);
//! The staff line of a spelled pitch under the clef.
int relStep(int pitch, int tpc, ClefType clef);
int relStep(int line, ClefType clef);
// End of the interim pitch helpers
}
