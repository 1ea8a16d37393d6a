/*
 * Spells semitone counts as diatonic-plus-chromatic intervals and builds the interval of an
 * ornament's step and quality. The single-argument constructor spells its count through
 * chromatic2diatonic, which reads allIntervals through the twelve-entry index below.
 */
#include "interval.h"

#include <cstdlib>

namespace tes::engraving {
namespace {
// The entry of Interval::allIntervals used for 0 to 11 semitones: P1 m2 M2 m3 M3 P4 A4 P5 m6 M6 m7 M7.
constexpr int kIntervalOfSemitones[12] = { 0, 3, 4, 7, 8, 11, 12, 14, 17, 18, 21, 22 };
}

Interval::Interval(int c)
    : diatonic(static_cast<int8_t>(chromatic2diatonic(c))), chromatic(static_cast<int8_t>(c))
{
}

int Interval::chromatic2diatonic(int semitones)
{
    const long s = std::labs(static_cast<long>(semitones));
    // Worked example: for 14 semitones, 14 % 12 = 2 selects entry 4 {1, 2}, giving 1 + 7 * 1 = 8
    // steps; -14 semitones gives -8.
    const long steps = Interval::allIntervals[kIntervalOfSemitones[s % 12]].diatonic + 7 * (s / 12);
    return static_cast<int>(semitones < 0 ? -steps : steps);
}

Interval Interval::fromOrnamentInterval(OrnamentInterval oi)
{
    static constexpr int kBase[7] = { 2, 4, 5, 7, 9, 11, 12 };
    const int step = static_cast<int>(oi.step);
    // A step outside 1-7 gets base 0.
    const int base = step >= 1 && step <= 7 ? kBase[step - 1] : 0;
    const bool perfect = oi.step == IntervalStep::UNISON || oi.step == IntervalStep::FOURTH
                         || oi.step == IntervalStep::FIFTH || oi.step == IntervalStep::OCTAVE;
    // For a step other than the four perfect ones, diminished is two semitones under the base and
    // minor one. For a perfect step, diminished is one under and minor leaves the base. Augmented
    // is always one over.
    int adjust = 0;
    switch (oi.type) {
    case IntervalType::AUGMENTED: adjust = 1;
        break;
    case IntervalType::DIMINISHED: adjust = perfect ? -1 : -2;
        break;
    case IntervalType::MINOR: adjust = perfect ? 0 : -1;
        break;
    default:
        break;
    }
    return Interval(step, base + adjust);
}
}
