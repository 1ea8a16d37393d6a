#pragma once

#include <cstdint>
#include <optional>

#include "engraving/types/fraction.h"

namespace orva {
class String;
}

namespace tes::engraving {
class KeySig;
class Measure;
class Score;
class Segment;
class Staff;
class TimeSig;
class Tuplet;
class XmlReader;
}

namespace tes::engraving::rw {
// What a score file may ask of a reader. Every reader generation applies these alike, so that
// whatever a reader accepts the writer can write and the current reader reads back; beyond
// them a file is refused with a message instead of being laid out for ever or with wrapped
// numbers.

//! Measures and frames of one score: layout and painting of a file beyond this would take
//! minutes and gigabytes.
constexpr int kMaxMeasures = 20000;

//! Measures times staves: what layout and painting cost grows with. At the measure limit a score
//! may have 40 staves; the largest file this admits is laid out and drawn in about a minute.
constexpr int64_t kMaxStaffMeasures = 800000;

//! Positions are counted in ints of 1920 per whole note; every position and length of a
//! score stays below this, so that a position plus a length never overflows.
constexpr int kMaxTicks = 1 << 30;

//! A measure (or a time signature) lasts from 1/128 of a whole note up to this many whole
//! notes...
constexpr int64_t kMaxMeasureWholes = 256;
//! ...and is written with no larger denominator than the ticks of a whole note: the
//! time-signature map counts a measure's ticks as numerator × 1920 / denominator in an int.
constexpr int64_t kMaxMeasureDenominator = Fraction::kTicksPerWhole;

//! True for a measure length or time signature a score can hold, as it is written: a
//! denominator from 1 to kMaxMeasureDenominator, at least 1/128 and at most
//! kMaxMeasureWholes whole notes.
bool isMeasureLengthInRange(const Fraction& len);

//! The measure length "n/d" read from a file, reduced, the sign of a negative denominator
//! moved to the numerator; nothing when it is no length a measure can have.
std::optional<Fraction> measureLengthFromFile(int64_t numerator, int64_t denominator);

//! The time signature "n/d" read from a file, its numbers kept as they are written (6/8 is
//! not 3/4), the sign of a negative denominator moved to the numerator; nothing when no
//! measure can have its length.
std::optional<Fraction> signatureFromFile(int64_t numerator, int64_t denominator);

//! Raises the reader's error for a measure length out of range; `text` is the length as the
//! file gave it.
void raiseInvalidMeasureLength(XmlReader& e, const orva::String& text);

//! The distance between two staff lines, in spaces, that a file may give: from a tenth of a
//! space to ten (a staff of the most lines then stays a few pages high, and every product of a
//! line position with the distance stays an int).
constexpr double kMinLineDistance = 0.1;
constexpr double kMaxLineDistance = 10.0;

//! The largest shift of a staff's notes a staff type may give, in spaces ("yoffset") or steps
//! ("stepOffset"): note lines are counted from it in ints.
constexpr int kMaxStaffTypeOffset = 1000;

//! The most notes either side of a tuplet's ratio may count: a ratio beyond it gives lengths
//! that no measure holds (and products of ticks that no int holds).
constexpr int64_t kMaxTupletNotes = 1000;

//! Whether a tuplet's "actualNotes" or "normalNotes" read from a file (sign as written) is a
//! count a tuplet can keep: within kMaxTupletNotes either way. Logs a warning when not; the
//! reader then keeps the tuplet's members without it.
bool isTupletNotesInRange(int64_t notes);

//! A tempo in beats per second read where nothing else bounds it (the tempo list of old files):
//! within the range a tempo text may have, else its nearest end (2 for no finite number), with
//! a warning. The tempo map takes no tempo of 0 or less.
double tempoFromFile(double bps);

//! The least and largest factor by which a file may stretch time or tempo: a fermata's time
//! stretch, a gradual tempo change's factor. Tempi divided or multiplied by them stay positive.
constexpr double kMinPlaybackFactor = 0.01;
constexpr double kMaxPlaybackFactor = 100.0;

//! Such a factor read from a file: brought within the range, a number that is not finite made 1,
//! each with a warning. With keepNonPositive, zero and negative ones (a fermata's stretch that
//! the tempo map passes over) stay.
double playbackFactorFromFile(double v, const char* what, bool keepNonPositive);

//! Warns of an enumerated value out of its type's range and of the value used instead.
void warnEnumOutOfRange(const char* what, int64_t value, int64_t used);

//! An enumerated value read from a file: itself when it is one of the values from first to
//! last, else fallback, with a warning. Layout and drawing index tables by such values.
template<typename E>
E enumFromFile(int64_t value, E first, E last, E fallback, const char* what)
{
    if (value >= static_cast<int64_t>(first) && value <= static_cast<int64_t>(last)) {
        return static_cast<E>(value);
    }
    warnEnumOutOfRange(what, value, static_cast<int64_t>(fallback));
    return fallback;
}

//! Whether a tuplet of the ratio may stand inside `outer` (null: inside none): the product of
//! its ratio with those of the tuplets around it, reduced, counts no more than kMaxTupletNotes
//! notes either side, as a single ratio does (deep nests of triplets made positions and lengths
//! whose products no 64-bit number holds). Logs a warning when not; the reader then keeps the
//! tuplet's members without it.
bool isNestedTupletRatioInRange(const Tuplet* outer, const Fraction& ratio);

//! True for a chord or rest length a file may give: positive, and no longer than the longest
//! measure, so that a position plus the length neither runs back nor overflows.
bool isDurationInRange(const Fraction& d);

//! A position read from a file (already in ticks of 1920 per whole note): nothing when it lies
//! before the start or beyond kMaxTicks.
std::optional<Fraction> tickFromFile(int64_t ticks);

//! Raises the reader's error for a position out of range.
void raiseInvalidTick(XmlReader& e, int64_t ticks);

//! True for a position (in whole notes) from the start up to kMaxTicks: where a voice's chords,
//! rests and location moves may take the reader. False for a zero denominator.
bool isPositionInRange(const Fraction& tick);

//! Whether a voice of measure `m` may stand at `tick` (after a chord, a rest or a location move):
//! a position in range, from the measure's start to no further past it than the longest measure
//! lasts (or the measure itself, a multi-measure rest). Anywhere else the layout would fill the
//! gap with rests for as long as the file asks. Raises the reader's error when not.
bool checkReadVoicePosition(XmlReader& e, const Measure* m, const Fraction& tick);

//! tickFromFile, raising the reader's error when the position is out of range.
std::optional<Fraction> readTick(XmlReader& e, int64_t ticks);

//! A note's pitch read from a file, clamped to the MIDI range 0 to 127 with a warning: the writer
//! writes only pitches of that range.
int pitchFromFile(int pitch);

//! The text of a note's "pitch" element as a number for pitchFromFile: a number beyond an int is
//! the int limit of its sign, and text that is no number is -1, so that neither passes as a
//! pitch in range (nor keeps the spelling written with it).
int readPitchText(XmlReader& e);

//! Whether the score can take one more measure or frame that starts at `tick` and lasts `len`
//! (0 for a frame): within kMaxMeasures, kMaxStaffMeasures and kMaxTicks. Raises the reader's error when not.
bool acceptMeasure(XmlReader& e, const Score* score, const Fraction& tick, const Fraction& len);

//! After a staff's "Measure" element was read into `m`: whether the read can go on. False,
//! with the reader's error raised, when the reader failed, when a time signature or the file
//! gave the measure a length out of range, or, for a measure not yet in the score
//! (`newToScore`), when the score cannot take it. Multi-measure rests are not measured.
bool checkReadMeasure(XmlReader& e, const Score* score, const Measure* m, bool newToScore);

//! Adds a courtesy key signature read at `tick` to its segment without changing the staff's
//! key there: the next measure's own key signature sets it. Only shown keys are written, so a
//! courtesy signature without its change must not change the key for good.
void addCourtesyKeySig(Segment* segment, KeySig* ks, Staff* staff, const Fraction& tick);

//! The stretch a time signature read from a file gives its measure: 1/1 when the file gave it
//! a zero part, which would make the measure's length undefined.
Fraction readTimeSigStretch(const TimeSig* ts);
}
