#pragma once

#include <cstdint>
#include <cstdlib>

namespace tes::engraving {
//! A transposition: diatonic steps and chromatic semitones, both signed.
struct Interval {
    int8_t diatonic = 0;
    int8_t chromatic = 0;

    Interval() = default;
    //! From semitones alone; the steps follow from the semitones.
    explicit Interval(int c)
        : diatonic(int8_t(chromatic2diatonic(c))), chromatic(int8_t(c)) {}
    Interval(int d, int c)
        : diatonic(int8_t(d)), chromatic(int8_t(c)) {}

    bool isZero() const { return diatonic == 0 && chromatic == 0; }
    void flip()
    {
        diatonic = int8_t(-diatonic);
        chromatic = int8_t(-chromatic);
    }

    //! The diatonic steps of a number of semitones, with the semitones' sign.
    static int chromatic2diatonic(int semitones)
    {
        static constexpr int steps[12] = { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };
        const int a = std::abs(semitones);
        const int d = steps[a % 12] + 7 * (a / 12);
        return semitones < 0 ? -d : d;
    }

    bool operator==(const Interval&) const = default;
};
}
