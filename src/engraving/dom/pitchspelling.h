#pragma once

// Tonal pitch classes (tpc): positions on the line of fifths, C = 14, +1 a fifth up, +7 one
// sharp more. Valid tpcs run from -8 (F triple flat) to 40 (B triple sharp); -9 is "no
// spelling" and is what every conversion answers when it has none. Also the windowed
// spelling search that picks readable tpcs for a run of notes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/types/string.h"

#include "engraving/types/types.h"

namespace tes::engraving {
enum Tpc : int8_t {
    TPC_INVALID = -9,
    TPC_MIN = -8,
    TPC_F_B = 6,
    TPC_C_B = 7,
    TPC_B_B = 12,
    TPC_F = 13,
    TPC_C = 14,
    TPC_G = 15,
    TPC_D = 16,
    TPC_A = 17,
    TPC_E = 18,
    TPC_B = 19,
    TPC_F_S = 20,
    TPC_C_S = 21,
    TPC_MAX = 40,
    TPC_DELTA_SEMITONE = 7,
    TPC_DELTA_ENHARMONIC = 12,
};

//! Spelling preference of pitch2tpc: the lowest tpc the answer may take in C major.
enum class Prefer : int8_t {
    FLATS = 8,
    NEAREST = 11,
    SHARPS = 13,
};

enum class NoteCaseType : int8_t {
    AUTO = -1,
    CAPITAL = 0,
    LOWER = 1,
    UPPER = 2,
};

bool tpcIsValid(int tpc);
//! Pitch class of a valid tpc, not reduced (C flat -1, B sharp 12); 0 for an invalid tpc.
int tpc2pitch(int tpc);
//! The step C = 0 .. B = 6.
int tpc2step(int tpc);
//! -9 for an alteration outside -3..3 or a step outside 0..6.
int step2tpc(int step, AccidentalVal alter);
//! The first letter a..g (any case) names the step; anything else gives -9.
int step2tpc(const orva::String& stepName, AccidentalVal alter);
//! The alteration of a tpc relative to the key signature.
int tpc2alterByKey(int tpc, Key key);
int tpc2stepByKey(int tpc, Key key, int& alter);
//! Keys outside -7..7 are brought in by 12 and steps reduced into 0..6.
int step2tpcByKey(int step, Key key);
//! The absolute alteration of a tpc, -3..3.
int tpc2alter(int tpc);
int key2Tpc(Key key);
Key tpc2Key(int tpc);
int pitch2tpc(int pitch, Key key, Prefer prefer);
//! Into -8..40 with the flag, into single accidentals 6..26 without.
int clampEnharmonic(int tpc, bool useDoubleSharpsFlats);
//! The scale degree 0..6 of a tpc in a major key, 0 = tonic.
int tpc2degree(int tpc, Key key);
//! The tpc an interval above; steps is the interval number (1 unison), alter its alteration.
int tpcInterval(int tpc, int steps, int alter);
int step2pitchInterval(int steps, int alter);
//! The most readable candidate in the key; -9 when none is acceptable or the list is empty.
int bestEnharmonicFit(const std::vector<int>& tpcs, Key key);

//! The letter F C G D A E B of a tpc.
orva::Char tpc2stepName(int tpc);
void tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, orva::String& name, AccidentalVal& alter);
void tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, orva::String& name, orva::String& acc,
              bool explicitAccidental = false, bool full = false);
orva::String tpc2name(int tpc, NoteSpellingType spelling, NoteCaseType noteCase, bool explicitAccidental = false,
                      bool full = false);
//! The spelled name with its octave, as "C♯4".
orva::String tpcUserName(int tpc, int pitch, bool explicitAccidental, bool full = false);

//! The function (degree) of a tpc in a key, as "b3"; outputs untouched for the invalid key.
void tpc2Function(int tpc, Key key, orva::String& acc, orva::String& function);
orva::String tpc2Function(int tpc, Key key);
//! The tpc of a function text in a key; -9 when the text is none. idx: characters read.
int function2Tpc(const orva::String& s, Key key, size_t& idx);
int function2Tpc(const orva::String& s, Key key);
//! The tpc of the note name at the start of s; -9 when there is none. noteCase reports how
//! the name was written and idx how many characters it took.
int convertNote(const orva::String& s, NoteSpellingType spelling, NoteCaseType& noteCase, size_t& idx);

// Windowed spelling of a run of notes: every window of up to nine notes is solved over
// two spelling tables and 512 bit patterns; each note takes the answer of one window.
//! What the search needs of one note: its pitch and the written key (-7..7) it stands in.
struct SpellingInput {
    int pitch = 0;
    int key = 0;
    //! Only for the log line of an illegal key.
    int tick = 0;
};

//! A window's answer: the table (sharp side or flat side) and the bit pattern choosing each
//! note's candidate.
struct SpellingAnswer {
    bool flatTable = false;
    int pattern = 0;
};

//! Cost of two neighbouring spellings in the key k - 7 (k 0..14); 0 when k is out of range.
int spellingPenalty(int tpc1, int tpc2, int k);
//! The answer for notes[start, end): one to ten notes. An illegal key answers the sharp
//! table with pattern 0.
SpellingAnswer computeWindow(const std::vector<SpellingInput>& notes, int start, int end);
//! The tpc an answer gives to the idx-th note of its window.
int spellingTpc(int idx, int pitch, const SpellingAnswer& answer);
//! The chosen tpc of every note, in order; empty for an empty list.
std::vector<int> spellPitchList(const std::vector<SpellingInput>& notes);
}
