#pragma once

#include <type_traits>

#include "global/realfn.h"

namespace orva {
// A number that reads and writes like its plain type but compares floating-point
// values with the framework's relative tolerance, so that a value sent on a channel
// is not reported as changed by rounding noise alone. Non-finite values are stored
// as given; callers that need a finite value check for themselves.
template<typename T>
class number_t
{
    static_assert(std::is_arithmetic_v<T>, "number_t needs an arithmetic type");

public:
    constexpr number_t() = default;
    constexpr number_t(T v)
        : m_val(v) {}

    constexpr operator T() const { return m_val; }
    constexpr T raw() const { return m_val; }

    bool operator==(const number_t& o) const { return equal(m_val, o.m_val); }
    bool operator!=(const number_t& o) const { return !equal(m_val, o.m_val); }
    bool operator==(T v) const { return equal(m_val, v); }
    bool operator!=(T v) const { return !equal(m_val, v); }
    friend bool operator==(T v, const number_t& n) { return equal(v, n.m_val); }
    friend bool operator!=(T v, const number_t& n) { return !equal(v, n.m_val); }

    constexpr number_t& operator+=(T v) { m_val += v; return *this; }
    constexpr number_t& operator-=(T v) { m_val -= v; return *this; }
    constexpr number_t& operator*=(T v) { m_val *= v; return *this; }
    constexpr number_t& operator/=(T v) { m_val /= v; return *this; }

private:
    static bool equal(T a, T b)
    {
        if constexpr (std::is_floating_point_v<T>) {
            return RealIsEqual(a, b);
        } else {
            return a == b;
        }
    }

    T m_val = T(0);
};
}
