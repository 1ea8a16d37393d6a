#pragma once

// Moving music by a key change, an interval or diatonic steps, and keeping written pitches
// in step with an instrument's transposition.

#include "engraving/dom/interval.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Chord;
enum class PreferSharpFlat : uint8_t;

enum class TransposeMode : uint8_t {
    BY_KEY = 0,
    BY_INTERVAL = 1,
    DIATONICALLY = 2,
};

enum class TransposeDirection : uint8_t {
    UP = 0,
    DOWN = 1,
    CLOSEST = 2,
};

class Transpose
{
public:
    //! The interval from one key to another in the given direction; closest stays within
    //! a fourth or a fifth.
    static Interval keydiff2Interval(Key oKey, Key nKey, TransposeDirection dir);
    //! An octave or a unison keeps the plain key window whatever the preference.
    static Key transposeKey(Key key, const Interval& interval, PreferSharpFlat prefer);
    //! An invalid tpc, or an interval that moves no fifths, comes back unchanged.
    static int transposeTpc(int tpc, const Interval& interval, bool useDoubleSharpsFlats);
    static int transposeTpcDiatonicByKey(int tpc, int steps, Key key, bool keepAlterations,
                                         bool useDoubleSharpsFlats);
    //! Sets the written spelling of a pasted chord's notes from their concert spelling and the
    //! staff's transposition at the tick; not undoable.
    static void transposeChord(Chord* chord, const Fraction& tick);
};
}
