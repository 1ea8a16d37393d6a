#pragma once

// Moving music by a key change, an interval or diatonic steps, and keeping written pitches
// in step with an instrument's transposition.

#include "global/types/string.h"
#include "global/types/stringlist.h"

#include "engraving/dom/interval.h"
#include "engraving/editing/undo.h"
#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Chord;
class FretDiagram;
class Harmony;
class MStyle;
class Note;
class Part;
using staff_idx_t = size_t;
class Score;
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

    // Undoable changes; the caller has a command open.
    //! Transposes the selection; false when a note could not move (it stays, the others move).
    //! An interval number outside 0..25 is refused and changes nothing.
    static bool transpose(Score* score, TransposeMode mode, TransposeDirection direction, Key trKey, int transposeInterval,
                          bool trKeys, bool transposeChordNames, bool useDoubleSharpsFlats);
    //! One chromatic semitone up (n > 0) or down, whatever the size of n.
    static void transposeSemitone(Score* score, int n);
    //! One diatonic step keeping the degrees' alterations.
    static void transposeDiatonicAlterations(Score* score, TransposeDirection direction);
    static void transposeNote(Note* note, TransposeMode mode, int steps, bool keepAlterations, bool useDoubleSharpsFlats,
                              const Interval& interval);

    //! Sets the written keys of the key signatures on the staves [firstStaff, endStaff) from
    //! startTick to endTick (-1: the end) from the concert keys and, when transposing, the
    //! instrument transposition; a staff without a key signature at tick 0 gets one.
    static void transposeKeys(Score* score, staff_idx_t firstStaff, staff_idx_t endStaff, const Fraction& startTick,
                              const Fraction& endTick, bool transposing);
    //! Brings the part's written keys and pitches up to date after its transposition changed
    //! from oldTransposition, over [startTick, endTick) (-1: the end).
    static void transpositionChanged(Score* score, Part* part, const Interval& oldTransposition,
                                     const Fraction& startTick, const Fraction& endTick);
    //! The same from the tick up to the part's next instrument change.
    static void transpositionChanged(Score* score, Part* part, const Fraction& tick, const Interval& oldTransposition);

    // Chord symbols
    //! Every linked copy of the chord symbol, by the interval corrected for its instrument.
    static void transposeHarmony(Harmony* harmony, Score* score, const Interval& interval, TransposeMode mode, int steps,
                                 bool keepAlterations, bool useDoubleSharpsFlats);
    //! Gives the diagram a fingering of its transposed chord; without one the diagram is
    //! cleared and the warning TRANSPOSE_NO_FRET_DIAGRAM is set.
    static void transposeFretDiagram(FretDiagram* diagram, Score* score, const Interval& interval, TransposeMode mode,
                                     int steps, bool keepAlterations, bool useDoubleSharpsFlats);
    //! The chord name whose root fits the key best; the first name when none fits.
    static orva::String findBestEnharmonicFit(const orva::StringList& names, Key key, const MStyle& style);
    //! One undoable transposition of just this chord symbol.
    static void undoTransposeHarmony(Score* score, Harmony* harmony, const Interval& interval, bool useDoubleSharpsFlats);
    static void undoTransposeHarmonyDiatonic(Score* score, Harmony* harmony, int steps, bool useDoubleSharpsFlats,
                                             bool keepAlterations);
    //! Flips concert pitch through undo: the style value, then the key signatures and chord
    //! symbols of transposing staves.
    static void concertPitchChanged(Score* score, bool concertPitch);
};

//! Moves a chord symbol's root and bass by an interval; each flip reverses the last.
class TransposeHarmony : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, TransposeHarmony)

public:
    TransposeHarmony(Harmony* harmony, const Interval& interval, bool useDoubleSharpsFlats)
        : m_harmony(harmony), m_interval(interval), m_useDoubleSharpsFlats(useDoubleSharpsFlats) {}
    const char* name() const override { return "TransposeHarmony"; }
    CommandType type() const override { return CommandType::TransposeHarmony; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Harmony* m_harmony = nullptr;
    Interval m_interval;
    bool m_useDoubleSharpsFlats = false;
};

//! Moves a chord symbol's root and bass by diatonic steps in the staff's written key.
class TransposeHarmonyDiatonic : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, TransposeHarmonyDiatonic)

public:
    TransposeHarmonyDiatonic(Harmony* harmony, int steps, bool useDoubleSharpsFlats, bool keepAlterations)
        : m_harmony(harmony), m_steps(steps), m_useDoubleSharpsFlats(useDoubleSharpsFlats),
        m_keepAlterations(keepAlterations) {}
    const char* name() const override { return "TransposeHarmonyDiatonic"; }
    CommandType type() const override { return CommandType::TransposeHarmony; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Harmony* m_harmony = nullptr;
    int m_steps = 0;
    bool m_useDoubleSharpsFlats = false;
    bool m_keepAlterations = false;
};
}
