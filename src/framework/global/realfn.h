#pragma once

#include <algorithm>
#include <cmath>

// Relative comparison of reals. Two values count as equal when their difference,
// scaled up by the epsilon factor, does not exceed the smaller magnitude; so a
// non-zero value never equals 0, and 0 equals only 0 (no absolute tolerance sneaks
// in around zero, which would make tiny layout offsets vanish).
namespace orva {
// Process-wide tolerances; set here once and never changed at run time.
inline constexpr double _compare_double_epsilon = 1000000000.0;
inline constexpr double _compare_double_null = 1e-9;
inline constexpr double _compare_float_epsilon = 1000000.0;
inline constexpr double _compare_float_null = 1e-6;

inline bool RealIsEqual(double a, double b)
{
    return std::abs(a - b) * _compare_double_epsilon <= std::min(std::abs(a), std::abs(b));
}

// Floats follow the same rule with their own factor; the arithmetic runs in double
// so that the product cannot overflow a float.
inline bool RealIsEqual(float a, float b)
{
    const double da = a;
    const double db = b;
    return std::abs(da - db) * _compare_float_epsilon <= std::min(std::abs(da), std::abs(db));
}

inline bool RealIsNull(double v)
{
    return std::abs(v) <= _compare_double_null;
}

inline bool RealIsNull(float v)
{
    return std::abs(static_cast<double>(v)) <= _compare_float_null;
}

// a < b, or a equal to b in the relative sense above.
inline bool RealIsEqualOrLess(double a, double b)
{
    return a < b || RealIsEqual(a, b);
}

inline bool RealIsEqualOrLess(float a, float b)
{
    return a < b || RealIsEqual(a, b);
}

// The same double comparison under the names the engraving code uses.
inline bool realsAreEqual(double a, double b)
{
    return RealIsEqual(a, b);
}

inline bool fuzzyRealEqual(double a, double b)
{
    return RealIsEqual(a, b);
}
}
