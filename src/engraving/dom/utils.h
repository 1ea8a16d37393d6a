#pragma once

// Conversions between MIDI pitches, diatonic steps, staff lines, keys and pitch texts.
// Staff lines are half-spaces counted downwards from the top line (0 = top line).

#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

namespace tes::engraving {
class Note;
class Staff;
// Declared as in the item headers, so that this header stands on its own
using staff_idx_t = size_t;
struct NoteVal;
enum class PreferSharpFlat : uint8_t;

//! The step 0..6 of a pitch (pitch >= 0; others are reduced into 0..11 first).
int pitch2step(int pitch);
//! The pitch class of a step (reduced into 0..6 first).
int step2pitch(int step);
//! The absolute step (7 per octave, middle C 35) of a spelled pitch: B sharp counts in the
//! octave below its pitch, C flat in the octave above.
int absStep(int tpc, int pitch);
int absStep(int pitch);
int absStep(int line, ClefType clef);
int relStep(int line, ClefType clef);
//! The staff line of a spelled pitch.
int relStep(int pitch, int tpc, ClefType clef);
int pitch2absStepByKey(int pitch, int tpc, Key key, int& alter);
int absStep2pitchByKey(int step, Key key);
int pitchKeyAdjust(int step, Key key);
int step2deltaPitchByKey(int step, Key key);
//! The natural pitch of a staff line in the key, clamped into 0..127.
int line2pitch(int line, ClefType clef, Key key);
int y2pitch(double y, ClefType clef, double spatium);
int quantizeLen(int len, int raster);
//! Not octaved: clamped into 0..127; octaved: brought into 0..127 by octaves.
int clampPitch(int pitch, bool octaved = false);
Key clampKey(Key key, PreferSharpFlat pref);

//! "c4" for 60; "----" outside 0..127.
orva::String pitch2string(int pitch, bool useFlats = false);
//! -1 for anything that is not a pitch text.
int string2pitch(const orva::String& s);
orva::String convertPitchStringFlatsAndSharpsToUnicode(const orva::String& s);

//! The pitch and tpc shown on the staff at tick (written pitch unless the score shows concert pitch).
void noteValToEffectivePitchAndTpc(const NoteVal& nval, const Staff* staff, const Fraction& tick, int& epitch, int& tpc);
int noteValToLine(const NoteVal& nval, const Staff* staff, const Fraction& tick);
AccidentalVal noteValToAccidentalVal(const NoteVal& nval, const Staff* staff, const Fraction& tick);

//! The line of the target clef that carries the natural pitch of the line in the source clef.
int convertLine(int line, ClefType from, ClefType to);
//! As above with the clefs of the two notes' staves at their chords' ticks.
int convertLine(int line, const Note* from, const Note* to);

// Guitar bends and note lines
//! The amount text of a bend: the whole part (empty when 0) and "¼", "½" or "¾" (or " 1/4" and
//! the like without fraction characters) for a quarter part of ±1, ±2, ±3.
orva::String bendAmountToString(int fulls, int quarts, bool useFractionCharacters);
//! The semitones from the note to the note n staff steps above it (below for negative n), with
//! the accidentals in force on that line where the target note stands; 0 for n = 0.
int chromaticPitchSteps(const Note* note, const Note* target, int nominalDiatonicSteps);

// Tie and repeat searches (utils_ties.cpp)
class Measure;
class Segment;
//! The note a tie from the note ends on in nextSegment (else the first chord-rest segment
//! after the note's chord); null when none matches. A tie prefers a note in its own voice.
Note* searchTieNote(const Note* note, const Segment* nextSegment = nullptr, bool requireAdjacent = true);
//! Whether b directly follows a in playback order, repeats and jumps counted.
bool segmentsAreAdjacent(const Segment* a, const Segment* b);
//! Whether some pass of the unrolled repeats plays one of the two segments without the other.
bool segmentsAreInDifferentRepeatSegments(const Segment* a, const Segment* b);
//! The measures of the measure's score where playback may go on after it by a repeat or jump;
//! may hold a measure twice.
std::vector<Measure*> findFollowingRepeatMeasures(const Measure* measure);
//! The measures of the measure's score from which playback may come to it by a repeat or jump.
std::vector<Measure*> findPreviousRepeatMeasures(const Measure* measure);
//! Whether a partial lyrics line starts at a measure that can follow m after a repeat.
bool repeatHasPartialLyricLine(const Measure* m);
//! Whether the bar line segment ends a repeat section whose following section holds otherSeg.
bool isValidBarLineForRepeatSection(const Segment* barSeg, const Segment* otherSeg);
// --- selection helpers: item collectors, time-signature symbols, instrument track ids ---
}

#include <unordered_set>

#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class Chord;
class ChordRest;
class EngravingItem;
class Rest;
class Segment;
class Spanner;
class Tuplet;
struct InstrumentTrackId;

using ElementSet = std::unordered_set<EngravingItem*>;

//! The music symbols that draw a time-signature text in the given style; characters without a
//! symbol (the slash of "4/4", for one) are skipped.
std::vector<SymId> timeSigSymIdsFromString(const orva::String& text, TimeSigStyle style);
//! The part and the id of its instrument in force at the item's tick; empty without a part.
InstrumentTrackId makeInstrumentTrackId(const EngravingItem* item);

//! The segment of the last chord-rest of the tuplet, descending through nested tuplets.
Segment* skipTuplet(Tuplet* t);
//! A duration played under a time stretch and inside a chain of tuplets.
Fraction actualTicks(const Fraction& duration, const Tuplet* tuplet, const Fraction& timeStretch);

//! Chords and rests of the staff's four tracks at the segment, leaving out items moved to
//! another staff and full-measure rests.
void collectChordsAndRest(Segment* s, staff_idx_t staffIdx, std::vector<Chord*>& chords, std::vector<Rest*>& rests);
//! Lyrics, arpeggio, tremolos, articulations, chord lines and grace chords that hang on a chord-rest.
ElementSet collectElementsAnchoredToChordRest(const ChordRest* cr);
//! Ties, fingerings and note-anchored spanners of a note.
ElementSet collectElementsAnchoredToNote(const Note* note, bool withForward, bool withBackward);
//! Whether a spanner between two notes starts at or after rangeStart and ends at or before rangeEnd.
bool noteAnchoredSpannerIsInRange(const Spanner* sp, const Fraction& rangeStart, const Fraction& rangeEnd);
// Note order, system objects, paste targets, lyrics and beat look-ups
class Drumset;
class KeySig;
class Lyrics;
class Score;
class Selection;
class System;
//! b's line minus a's line (negative when b stands higher), then by string, then a's pitch
//! minus b's pitch; 0 for the same place.
int compareNotesPos(const Note* a, const Note* b);
//! The lower note first; unisons by the order of the notes they are tied from.
bool noteIsBefore(const Note* a, const Note* b);
//! For a time-tick segment the chord-rest segment at the same tick, when there is one.
Segment* segmentOrChordRestSegmentAtSameTick(Segment* s);
//! The measure and staff under a canvas point during a drag (the current ones preferred);
//! false when the point is over no measure or no staff.
bool dragPositionToMeasure(const orva::PointF& pos, Score* score, Measure** measure, staff_idx_t* staffIdx,
                           double spacingFactor);
//! The chord-rest (or, with allowTimeAnchor, time-tick) segment of the measure under the point
//! for the staff's tracks, the current one preferred; false when there is none.
bool dragPositionToSegment(const orva::PointF& pos, const Measure* measure, staff_idx_t staffIdx, Segment** segment,
                           double spacingFactor, bool allowTimeAnchor);
//! The staff's y in s1 minus its y in s2; 0 when either is missing.
double yStaffDifference(const System* s1, const System* s2, staff_idx_t staffIdx);
//! Whether removing the staves start..end (end 0: one staff) takes the item with them.
bool allowRemoveWhenRemovingStaves(const EngravingItem* item, staff_idx_t start, staff_idx_t end = 0);
//! Whether inserting staves at start..end (end 0: one staff) moves the item down.
bool moveDownWhenAddingStaves(const EngravingItem* item, staff_idx_t start, staff_idx_t end = 0);
//! Whether the key signature stands at the start of its system.
bool isFirstSystemKeySig(const KeySig* ks);
//! Chords of earlier segments of the measure that still sound at the segment on the staff's
//! voices without a rest there.
void collectChordsOverlappingRests(Segment* s, staff_idx_t staffIdx, std::vector<Chord*>& chords);
//! The system objects of the score (measure items, annotations, time signatures placed above
//! the staves, spanners), all top ones when staves is empty, else those on the given staves.
std::vector<EngravingItem*> collectSystemObjects(const Score* score, const std::vector<Staff*>& staves = {});
//! The selected items that receive a dropped or pasted item; unique tells whether the caller
//! drops the item itself once.
std::vector<EngravingItem*> filterTargetElements(const Selection& sel, EngravingItem* dropped, bool& unique);
//! The next lyric of the verse and placement on the staff, on chords or rests, in the segments
//! that follow s in playback: the walk goes on while each measure follows the one before it in
//! playback and stops at a repeat or jump; null when there is none.
Lyrics* searchNextLyrics(Segment* s, staff_idx_t staffIdx, int verse, PlacementV placement);
//! Where a tick falls: bar and beat, with the score's last bar and the bar's last beat.
struct BeatsPosition {
    int bar = 0;
    int lastBar = 0;
    double beat = 0.0;
    int lastBeat = 0;
};
BeatsPosition findBeat(const Score* score, int tick);
//! A fret diagram or chord symbol in a fretboard-diagram frame.
bool isElementInFretBox(const EngravingItem* item);
//! Note lines and heads of a drum chord from the drum set (line 0 without one).
void updatePercussionNotes(Chord* chord, const Drumset* drumset);
// --- end of selection helpers ---
}
