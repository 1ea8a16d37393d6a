#pragma once

#include <cstdint>

namespace orva {
class String;
}

namespace tes::engraving {
namespace fraction_detail {
// Arithmetic on the fields wraps instead of overflowing: the fractions of a
// score have small denominators, and an out-of-range intermediate must give a
// wrong number rather than undefined behaviour.
constexpr int64_t mul(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

constexpr int64_t add(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

constexpr int64_t sub(int64_t a, int64_t b)
{
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

constexpr int64_t neg(int64_t a)
{
    return static_cast<int64_t>(0 - static_cast<uint64_t>(a));
}

// Magnitude as unsigned; the most negative value has no signed magnitude and counts as 0.
constexpr uint64_t magnitude(int64_t a)
{
    if (a == INT64_MIN) {
        return 0;
    }
    return static_cast<uint64_t>(a < 0 ? -a : a);
}

// Binary (Stein's) greatest common divisor of the magnitudes; gcd(x, 0) = |x|, gcd(0, 0) = 0.
constexpr int64_t gcd(int64_t x, int64_t y)
{
    uint64_t a = magnitude(x);
    uint64_t b = magnitude(y);
    if (a == 0) {
        return static_cast<int64_t>(b);
    }
    if (b == 0) {
        return static_cast<int64_t>(a);
    }
    // One modulo first brings very unequal operands close together.
    if (a > b) {
        a %= b;
        if (a == 0) {
            return static_cast<int64_t>(b);
        }
    } else if (b > a) {
        b %= a;
        if (b == 0) {
            return static_cast<int64_t>(a);
        }
    }
    const int shift = __builtin_ctzll(a | b);
    a >>= __builtin_ctzll(a);
    while (b != 0) {
        b >>= __builtin_ctzll(b);
        if (a > b) {
            const uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    }
    return static_cast<int64_t>(a << shift);
}
}

//! Exact rational number of whole notes: every tick and duration of a score.
//! Nothing is kept normalised: sums keep the least common denominator, products
//! and quotients reduce only under the conditions their operators state, and a
//! denominator of 0 can be stored (an invalid fraction). -1/1 is the no-tick value.
class Fraction
{
public:
    //! Integer ticks per whole note (480 per quarter note).
    static constexpr int kTicksPerWhole = 1920;

    constexpr Fraction() = default;

    //! A negative denominator gives its sign to the numerator: (3, -4) is -3/4.
    constexpr Fraction(int numerator, int denominator)
        : m_numerator(numerator), m_denominator(denominator)
    {
        if (m_denominator < 0) {
            m_numerator = -m_numerator;
            m_denominator = -m_denominator;
        }
    }

    constexpr int64_t numerator() const { return m_numerator; }
    constexpr int64_t denominator() const { return m_denominator; }

    //! Reduced fraction of a whole note; -1 gives the no-tick value -1/1.
    static constexpr Fraction fromTicks(int ticks);

    //! Ticks rounded to the nearest integer, halves away from zero; the no-tick
    //! value gives -1 and a zero denominator gives 0.
    constexpr int ticks() const;

    //! "n/d" or "n" (n/1). Malformed text gives 0/1 and sets *ok false; a zero
    //! denominator written out ("3/0") is well-formed and kept.
    static Fraction fromString(const orva::String& str, bool* ok = nullptr);
    //! "n/d" as stored: not reduced, 2/4 stays "2/4".
    orva::String toString() const;

    //! Field-by-field equality: 1/2 and 2/4 are equal but not identical.
    constexpr bool identical(const Fraction& other) const
    {
        return m_numerator == other.m_numerator && m_denominator == other.m_denominator;
    }

    //! Divided by the greatest common divisor, denominator made non-negative: 6/-4 gives -3/2,
    //! 0/5 gives 0/1, 0/0 stays 0/0.
    Fraction reduced() const;

    constexpr Fraction inverse() const { return makeNormalised(m_denominator, m_numerator); }
    constexpr Fraction absValue() const
    {
        return makeNormalised(m_numerator < 0 ? fraction_detail::neg(m_numerator) : m_numerator, m_denominator);
    }

    // Sums and differences are taken over the least common denominator and not reduced.
    constexpr Fraction& operator+=(const Fraction& other);
    constexpr Fraction& operator-=(const Fraction& other);
    // Product: reduced unless the right factor's denominator is -1, 0 or 1.
    constexpr Fraction& operator*=(const Fraction& other);
    // Quotient: divisor's sign moved to the numerator; reduced unless the divisor's numerator is 1 or -1.
    constexpr Fraction& operator/=(const Fraction& other);
    // Numerator times the int, not reduced.
    constexpr Fraction& operator*=(int value);
    // Denominator times the int (sign moved to the numerator), then reduced.
    Fraction& operator/=(int value);

    constexpr Fraction operator+(const Fraction& other) const { Fraction r(*this); return r += other; }
    constexpr Fraction operator-(const Fraction& other) const { Fraction r(*this); return r -= other; }
    constexpr Fraction operator*(const Fraction& other) const { Fraction r(*this); return r *= other; }
    constexpr Fraction operator/(const Fraction& other) const { Fraction r(*this); return r /= other; }
    constexpr Fraction operator*(int value) const { Fraction r(*this); return r *= value; }
    Fraction operator/(int value) const { Fraction r(*this); return r /= value; }
    constexpr Fraction operator-() const { return raw(fraction_detail::neg(m_numerator), m_denominator); }

    // Comparisons cross-multiply, which presumes positive denominators.
    constexpr bool operator==(const Fraction& other) const { return lhsCross(other) == rhsCross(other); }
    constexpr bool operator!=(const Fraction& other) const { return !(*this == other); }
    constexpr bool operator<(const Fraction& other) const { return lhsCross(other) < rhsCross(other); }
    constexpr bool operator>(const Fraction& other) const { return rhsCross(other) < lhsCross(other); }
    constexpr bool operator<=(const Fraction& other) const { return lhsCross(other) <= rhsCross(other); }
    constexpr bool operator>=(const Fraction& other) const { return lhsCross(other) >= rhsCross(other); }

private:
    static constexpr Fraction raw(int64_t numerator, int64_t denominator)
    {
        Fraction f;
        f.m_numerator = numerator;
        f.m_denominator = denominator;
        return f;
    }

    // Like the int constructor, but on the full 64-bit fields.
    static constexpr Fraction makeNormalised(int64_t numerator, int64_t denominator)
    {
        if (denominator < 0) {
            return raw(fraction_detail::neg(numerator), fraction_detail::neg(denominator));
        }
        return raw(numerator, denominator);
    }

    // Both parts divided by their greatest common divisor, signs kept where they are.
    static constexpr Fraction divideByGcd(int64_t numerator, int64_t denominator)
    {
        const int64_t g = fraction_detail::gcd(numerator, denominator);
        if (g == 0) {
            return raw(numerator, denominator);
        }
        return raw(numerator / g, denominator / g);
    }

    constexpr int64_t lhsCross(const Fraction& other) const { return fraction_detail::mul(m_numerator, other.m_denominator); }
    constexpr int64_t rhsCross(const Fraction& other) const { return fraction_detail::mul(m_denominator, other.m_numerator); }

    int64_t m_numerator = 0;
    int64_t m_denominator = 1;
};

constexpr Fraction Fraction::fromTicks(int ticks)
{
    if (ticks == -1) {
        return Fraction(-1, 1);
    }
    const int64_t g = fraction_detail::gcd(ticks, kTicksPerWhole);
    return raw(ticks / g, kTicksPerWhole / g);
}

constexpr int Fraction::ticks() const
{
    if (m_numerator == -1 && m_denominator == 1) {
        return -1;
    }
    if (m_denominator == 0) {
        return 0;
    }
    using namespace fraction_detail;
    const int64_t absNumerator = m_numerator < 0 ? neg(m_numerator) : m_numerator;
    const int64_t rounded = add(mul(absNumerator, kTicksPerWhole), m_denominator / 2) / m_denominator;
    return static_cast<int>(m_numerator < 0 ? neg(rounded) : rounded);
}

constexpr Fraction& Fraction::operator+=(const Fraction& other)
{
    using namespace fraction_detail;
    if (m_denominator == other.m_denominator) {
        m_numerator = add(m_numerator, other.m_numerator);
        return *this;
    }
    const int64_t g = gcd(m_denominator, other.m_denominator);
    m_numerator = add(mul(m_numerator, other.m_denominator / g), mul(m_denominator / g, other.m_numerator));
    m_denominator = mul(other.m_denominator / g, m_denominator);
    return *this;
}

constexpr Fraction& Fraction::operator-=(const Fraction& other)
{
    return *this += -other;
}

constexpr Fraction& Fraction::operator*=(const Fraction& other)
{
    using namespace fraction_detail;
    const int64_t n = mul(m_numerator, other.m_numerator);
    const int64_t d = mul(m_denominator, other.m_denominator);
    if (other.m_denominator >= -1 && other.m_denominator <= 1) {
        *this = raw(n, d);
    } else {
        *this = divideByGcd(n, d);
    }
    return *this;
}

constexpr Fraction& Fraction::operator/=(const Fraction& other)
{
    using namespace fraction_detail;
    const int64_t sign = other.m_numerator < 0 ? -1 : 1;
    const int64_t n = mul(mul(m_numerator, other.m_denominator), sign);
    const int64_t d = mul(mul(m_denominator, other.m_numerator), sign);
    if (other.m_numerator == sign) {
        *this = raw(n, d);
    } else {
        *this = divideByGcd(n, d);
    }
    return *this;
}

constexpr Fraction& Fraction::operator*=(int value)
{
    m_numerator = fraction_detail::mul(m_numerator, value);
    return *this;
}
}
