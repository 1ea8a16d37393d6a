#pragma once

// A transposition interval: diatonic steps and chromatic semitones.

#include <array>
#include <cstdint>

#include "engraving/types/types.h"

namespace tes::engraving {
struct Interval {
    int8_t diatonic = 0;
    int8_t chromatic = 0;

    constexpr Interval() = default;
    constexpr Interval(int d, int c)
        : diatonic(static_cast<int8_t>(d)), chromatic(static_cast<int8_t>(c)) {}
    //! The interval of that many semitones, spelled as the common quality (6 semitones
    //! are an augmented fourth).
    explicit Interval(int c);

    void flip()
    {
        diatonic = static_cast<int8_t>(-diatonic);
        chromatic = static_cast<int8_t>(-chromatic);
    }

    bool isZero() const { return diatonic == 0 && chromatic == 0; }

    //! Diatonic steps of a chromatic interval: 7 per octave, the sign kept.
    static int chromatic2diatonic(int semitones);
    //! The interval an ornament's auxiliary note stands at: its step and quality.
    static Interval fromOrnamentInterval(OrnamentInterval oi);

    friend bool operator==(const Interval&, const Interval&) = default;

    //! Every quality of unison to octave, diminished to augmented, by the number the
    //! transpose dialog passes.
    static const std::array<Interval, 26> allIntervals;
};

inline constexpr std::array<Interval, 26> Interval::allIntervals = { {
    { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 2, 2 }, { 2, 3 }, { 2, 4 },
    { 2, 5 }, { 3, 4 }, { 3, 5 }, { 3, 6 }, { 4, 6 }, { 4, 7 }, { 4, 8 }, { 5, 7 }, { 5, 8 },
    { 5, 9 }, { 5, 10 }, { 6, 9 }, { 6, 10 }, { 6, 11 }, { 6, 12 }, { 7, 11 }, { 7, 12 },
} };
}
