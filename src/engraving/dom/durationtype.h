#pragma once

// A notated length: a duration type (longa to 1024th, or one of three special values)
// and up to four augmentation dots.

#include <vector>

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

#include "sig.h"

namespace tes::engraving {
class TDuration
{
public:
    constexpr TDuration() = default;
    constexpr TDuration(DurationType t)
        : m_type(t) {}
    constexpr TDuration(const DurationTypeWithDots& d)
        : m_type(d.type), m_dots(clampDots(d.dots)) {}
    //! The longest duration of at most maxDots dots, no longer than maxType, that does
    //! not exceed the length; V_INVALID when none does.
    TDuration(const Fraction& l, bool truncate = false, int maxDots = 4, DurationType maxType = DurationType::V_LONG);

    DurationType type() const { return m_type; }
    int dots() const { return m_dots; }
    //! V_MEASURE drops the dots; every other type keeps them.
    void setType(DurationType t);
    void setDots(int v) { m_dots = clampDots(v); }
    //! Type and dots from a tick count.
    void setVal(int ticks);

    bool isValid() const { return m_type != DurationType::V_INVALID; }
    bool isZero() const { return m_type == DurationType::V_ZERO; }
    bool isMeasure() const { return m_type == DurationType::V_MEASURE; }

    //! The exact length; 0/0 for V_MEASURE and V_INVALID, which take no part in arithmetic.
    Fraction fraction() const;
    //! The length as ticks are counted: 0/1 for V_ZERO and V_MEASURE, -1/1 for V_INVALID.
    Fraction ticks() const;
    int hooks() const;
    NoteHeadType headType() const;
    bool hasStem() const;

    //! Longer for negative steps, shorter for positive ones; with stepDotted a dotted
    //! value sits between its type and the next longer one.
    void shiftType(int steps, bool stepDotted = false);
    void truncateToFraction(const Fraction& l, int maxDots);
    bool setDotsToFitFraction(const Fraction& l, int maxDots);

    //! True when the length is exactly that of one duration with at most four dots.
    static bool isValid(const Fraction& f);

    DurationTypeWithDots typeWithDots() const { return DurationTypeWithDots { m_type, m_dots }; }

    bool operator==(const TDuration& t) const { return t.m_type == m_type && t.m_dots == m_dots; }
    bool operator!=(const TDuration& t) const { return !(*this == t); }
    bool operator==(DurationType t) const { return t == m_type; }
    bool operator!=(DurationType t) const { return t != m_type; }
    // Compare by length: a larger type number is shorter.
    bool operator<(const TDuration& t) const;
    bool operator<=(const TDuration& t) const;
    bool operator>(const TDuration& t) const { return t < *this; }
    bool operator>=(const TDuration& t) const { return t <= *this; }

    TDuration& operator+=(const TDuration& t);
    TDuration& operator-=(const TDuration& t);
    TDuration operator+(const TDuration& t) const { TDuration r(*this); return r += t; }
    TDuration operator-(const TDuration& t) const { TDuration r(*this); return r -= t; }

private:
    static constexpr int clampDots(int v) { return v < 0 ? 0 : (v > 4 ? 4 : v); }
    //! The value of this type with the given dots, from the tables.
    Fraction valueWithDots(int dots) const;

    DurationType m_type = DurationType::V_INVALID;
    int m_dots = 0;
};

// Duration lists: a length written as a row of notatable durations.
class Measure;

//! Greedy: the longest duration that fits, then the longest that fits the rest; each piece is
//! no longer than the one before. A remainder no duration can take is dropped (logged on request).
std::vector<TDuration> toDurationList(Fraction l, bool useDots, int maxDots = 4, bool printRestRemains = true);
//! Metre-aware: splits the length at the beats and subbeats whose hiding would obscure the metre
//! of the nominal signature. rtickStart is measure-relative; stretch scales the measure's length.
std::vector<TDuration> toRhythmicDurationList(const Fraction& l, bool isRest, Fraction rtickStart,
                                              const TimeSigFrac& nominal, Measure* msr, int maxDots,
                                              const Fraction& stretch = Fraction(1, 1));
void populateRhythmicList(std::vector<TDuration>* dList, const Fraction& l, bool isRest, const Fraction& rtickStart,
                          const TimeSigFrac& nominal, int maxDots);
void splitCompoundBeatsForList(std::vector<TDuration>* dList, const Fraction& l, bool isRest,
                               const Fraction& rtickStart, const TimeSigFrac& nominal, int maxDots);
//! Whether a span that crosses at least one unit boundary must be split.
bool forceRhythmicSplit(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed, BeatType strongestBeat,
                        const TimeSigFrac& nominal);
bool forceRhythmicSplitCompound(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed,
                                BeatType strongestBeat);
bool forceRhythmicSplitSimple(bool isRest, BeatType startBeat, BeatType endBeat, int dUnitsCrossed,
                              BeatType strongestBeat);
}
