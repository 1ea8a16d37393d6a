#include "fraction.h"

#include <climits>

#include "global/log.h"
#include "global/types/string.h"

using namespace orva;

namespace tes::engraving {
static constexpr bool fitsInt(int64_t v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

Fraction Fraction::fromString(const String& str, bool* ok)
{
    // Any part that is not a decimal integer makes the whole text malformed: it
    // reads as 0/1, never as a half-parsed value such as 3/0 from "3/x".
    const size_t slash = str.indexOf(Char(u'/'));
    bool partOk = false;
    if (slash == nidx) {
        const int n = str.toInt(&partOk, 10);
        if (ok) {
            *ok = partOk;
        }
        return partOk ? Fraction(n, 1) : Fraction(0, 1);
    }

    const int n = str.left(slash).toInt(&partOk, 10);
    if (!partOk) {
        if (ok) {
            *ok = false;
        }
        return Fraction(0, 1);
    }
    const int d = str.mid(slash + 1).toInt(&partOk, 10);
    if (ok) {
        *ok = partOk;
    }
    return partOk ? Fraction(n, d) : Fraction(0, 1);
}

String Fraction::toString() const
{
    return String(u"%1/%2").arg(static_cast<long long>(m_numerator), static_cast<long long>(m_denominator));
}

Fraction Fraction::reduced() const
{
    const int64_t g = fraction_detail::gcd(m_numerator, m_denominator);
    if (g == 0) {
        return *this;
    }
    const int64_t n = m_numerator / g;
    const int64_t d = m_denominator / g;
    ON_ASSERT_FAILED(fitsInt(n) && fitsInt(d)) {
        // Narrowing would change the value; keep it exact in the 64-bit fields instead.
        return makeNormalised(n, d);
    }
    return Fraction(static_cast<int>(n), static_cast<int>(d));
}

Fraction& Fraction::operator/=(int value)
{
    m_denominator = fraction_detail::mul(m_denominator, value);
    if (m_denominator < 0) {
        m_numerator = fraction_detail::neg(m_numerator);
        m_denominator = fraction_detail::neg(m_denominator);
    }
    *this = reduced();
    return *this;
}
}
