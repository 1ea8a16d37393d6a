#pragma once

#include "global/realfn.h"

namespace orva {
// A length in millimetres: one double that keeps its unit in its type, so that it
// cannot be mixed up with staff spaces or plain numbers by accident.
class Millimetre
{
public:
    constexpr Millimetre() = default;
    constexpr explicit Millimetre(double v)
        : m_val(v) {}

    constexpr double val() const { return m_val; }
    constexpr double toDouble() const { return m_val; }

    // Equal within the framework's relative tolerance, so 0 equals only 0.
    bool operator==(const Millimetre& o) const { return RealIsEqual(m_val, o.m_val); }
    bool operator!=(const Millimetre& o) const { return !operator==(o); }
    constexpr bool operator<(const Millimetre& o) const { return m_val < o.m_val; }
    constexpr bool operator>(const Millimetre& o) const { return m_val > o.m_val; }
    constexpr bool operator<=(const Millimetre& o) const { return m_val <= o.m_val; }
    constexpr bool operator>=(const Millimetre& o) const { return m_val >= o.m_val; }

    constexpr Millimetre operator+(const Millimetre& o) const { return Millimetre(m_val + o.m_val); }
    constexpr Millimetre operator-(const Millimetre& o) const { return Millimetre(m_val - o.m_val); }
    constexpr Millimetre operator-() const { return Millimetre(-m_val); }
    constexpr Millimetre operator*(double f) const { return Millimetre(m_val * f); }
    constexpr Millimetre operator/(double f) const { return Millimetre(m_val / f); }
    constexpr Millimetre& operator+=(const Millimetre& o) { m_val += o.m_val; return *this; }
    constexpr Millimetre& operator-=(const Millimetre& o) { m_val -= o.m_val; return *this; }
    constexpr Millimetre& operator*=(double f) { m_val *= f; return *this; }
    constexpr Millimetre& operator/=(double f) { m_val /= f; return *this; }

private:
    double m_val = 0.0;
};
}
