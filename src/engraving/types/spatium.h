#pragma once

#include "global/realfn.h"

namespace tes::engraving {
// A length in staff spaces: one double whose unit is in its type, so that it is not
// mixed up with millimetres or plain numbers. Multiply by a staff's spatium to get
// a length in layout units.
class Spatium
{
public:
    constexpr Spatium() = default;
    constexpr explicit Spatium(double v)
        : m_val(v) {}

    constexpr double val() const { return m_val; }
    constexpr double toDouble() const { return m_val; }

    // Equal within the framework's relative tolerance, so 0 equals only 0.
    bool operator==(const Spatium& o) const { return orva::RealIsEqual(m_val, o.m_val); }
    bool operator!=(const Spatium& o) const { return !operator==(o); }
    constexpr bool operator<(const Spatium& o) const { return m_val < o.m_val; }
    constexpr bool operator>(const Spatium& o) const { return m_val > o.m_val; }
    constexpr bool operator<=(const Spatium& o) const { return m_val <= o.m_val; }
    constexpr bool operator>=(const Spatium& o) const { return m_val >= o.m_val; }

    constexpr Spatium operator+(const Spatium& o) const { return Spatium(m_val + o.m_val); }
    constexpr Spatium operator-(const Spatium& o) const { return Spatium(m_val - o.m_val); }
    constexpr Spatium operator-() const { return Spatium(-m_val); }
    constexpr Spatium operator*(double f) const { return Spatium(m_val * f); }
    constexpr Spatium operator/(double f) const { return Spatium(m_val / f); }
    constexpr Spatium& operator+=(const Spatium& o) { m_val += o.m_val; return *this; }
    constexpr Spatium& operator-=(const Spatium& o) { m_val -= o.m_val; return *this; }
    constexpr Spatium& operator*=(double f) { m_val *= f; return *this; }
    constexpr Spatium& operator/=(double f) { m_val /= f; return *this; }

private:
    double m_val = 0.0;
};
}
