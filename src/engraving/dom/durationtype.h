#pragma once

// A notated length: a duration type (longa to 1024th, or one of three special values)
// and up to four augmentation dots.

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"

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
}
