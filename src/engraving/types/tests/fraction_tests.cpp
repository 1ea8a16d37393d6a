/*
 * Checks Fraction's behaviour under gtest: sign handling in the constructor, which arithmetic
 * operators reduce their result, reduction, inversion and absolute value, conversion to and from
 * ticks, comparison, and the text form. Most tests hold a table of cases and run it in a loop.
 * SCOPED_TRACE labels each row so a failure names it. Results go through hasParts, which compares
 * the stored numerator and denominator exactly rather than the value, because many rows exist to
 * show whether a result was left unreduced. The reduction test also records log lines to see the
 * assertion raised when a reduced value would not fit.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engraving/types/fraction.h"
#include "global/types/string.h"
#include "propertyvalue_testlog.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Both parts are 64-bit so rows can hold results such as 2^40 or 2147483648, which an int cannot.
struct Parts {
    int64_t numerator;
    int64_t denominator;
};

::testing::AssertionResult hasParts(const Fraction& f, Parts expected)
{
    // Both parts must match exactly, so 2/4 fails against 1/2 even though Fraction's == treats
    // them as equal.
    if (f.numerator() == expected.numerator && f.denominator() == expected.denominator) {
        return ::testing::AssertionSuccess();
    }
    // Prints both pairs, so a failing row shows what was stored next to what was expected.
    return ::testing::AssertionFailure() << "got " << f.numerator() << "/" << f.denominator()
                                         << ", expected " << expected.numerator << "/" << expected.denominator;
}
}

TEST(FractionTests, int_constructor_moves_sign_to_numerator)
{
    struct Case {
        int n, d;
        Parts expected;
        const char* label;
    };
    // The constructor moves a negative sign onto the numerator and otherwise keeps the parts as
    // given, with no reduction and a zero denominator kept. The INT_MIN row passes only if the
    // numerator is widened before it is negated: -(-2147483648) overflows int, but in 64 bits it
    // is 2147483648 over 1.
    const Case cases[] = {
        { 3, 4, { 3, 4 }, "positive" },
        { 3, -4, { -3, 4 }, "negative denominator" },
        { -3, -4, { 3, 4 }, "both negative" },
        { 3, 0, { 3, 0 }, "zero denominator kept" },
        { INT_MIN, -1, { 2147483648LL, 1 }, "most negative numerator widens before negation" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(hasParts(Fraction(c.n, c.d), c.expected));
    }
    // A default Fraction is 0/1, not 0/0, so an unset duration is still a valid zero.
    EXPECT_TRUE(hasParts(Fraction(), { 0, 1 }));
}

// Addition and subtraction work over the least common denominator and never reduce. Multiplication
// and division reduce, except in the cases the rows list.
TEST(FractionTests, arithmetic_keeps_its_own_normalisation)
{
    // One enum covers all five operators in one table. AddAssign tests += on its own, apart from
    // +.
    enum class Op { Add, Sub, AddAssign, Mul, Div };
    struct Case {
        Op op;
        Fraction a, b;
        Parts expected;
        const char* label;
    };
    // Worked example: for 1/3 + 1/6 the least common denominator is 6, so 2/6 + 1/6 gives 3/6,
    // which stays unreduced. For 1/4 + 1/6 it is 12, so 3/12 + 2/12 gives 5/12. Multiplying by a
    // right operand whose denominator is 1 or 0 skips reduction, and so does dividing by a
    // numerator of ±1.
    const Case cases[] = {
        { Op::Add, { 1, 4 }, { 1, 4 }, { 2, 4 }, "equal denominators: numerators added, not reduced" },
        { Op::Add, { 1, 4 }, { 1, 6 }, { 5, 12 }, "least common denominator" },
        { Op::Add, { 1, 3 }, { 1, 6 }, { 3, 6 }, "lcd sum not reduced" },
        { Op::Add, { 1, 2 }, { -1, 2 }, { 0, 2 }, "zero sum keeps denominator" },
        { Op::Sub, { 1, 2 }, { 1, 3 }, { 1, 6 }, "difference" },
        { Op::Sub, { 1, 6 }, { 1, 4 }, { -1, 12 }, "negative difference" },
        { Op::AddAssign, { 1, 4 }, { 1, 6 }, { 5, 12 }, "in place sum" },
        { Op::AddAssign, { 1, 0 }, { 1, 2 }, { 1, 0 }, "invalid left operand stays invalid" },
        { Op::Mul, { 1, 2 }, { 2, 3 }, { 1, 3 }, "product reduced" },
        { Op::Mul, { 3, 4 }, { 2, 1 }, { 6, 4 }, "right denominator 1: not reduced" },
        { Op::Mul, { 2, 4 }, { 3, 1 }, { 6, 4 }, "right denominator 1 again" },
        { Op::Mul, { 3, 4 }, { 2, 3 }, { 1, 2 }, "3/4 * 2/3" },
        { Op::Mul, { 3, 4 }, { 4, 3 }, { 1, 1 }, "product is one" },
        { Op::Mul, { 1, 2 }, { 3, 0 }, { 3, 0 }, "right denominator 0: not reduced" },
        { Op::Mul, { 0, 4 }, { 1, 2 }, { 0, 1 }, "zero product reduces to 0/1" },
        { Op::Mul, { 5, 7 }, { 0, 1 }, { 0, 7 }, "times 0/1 stays over 7" },
        { Op::Div, { 1, 2 }, { 1, 4 }, { 4, 2 }, "divisor numerator 1: not reduced" },
        { Op::Div, { 1, 2 }, { 2, 3 }, { 3, 4 }, "quotient" },
        { Op::Div, { 1, 2 }, { 3, 4 }, { 2, 3 }, "quotient reduced" },
        { Op::Div, { 2, 4 }, { -1, 1 }, { -2, 4 }, "divisor numerator -1: sign moved, not reduced" },
        { Op::Div, { 1, 2 }, { -3, 4 }, { -2, 3 }, "negative divisor" },
        { Op::Div, { 1, 2 }, { 0, 1 }, { 1, 0 }, "division by zero gives a zero denominator" },
        { Op::Div, { -1, 2 }, { 0, 1 }, { -1, 0 }, "negative by zero" },
        { Op::Div, { 0, 2 }, { 0, 1 }, { 0, 0 }, "zero by zero" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fraction r;
        switch (c.op) {
        case Op::Add: r = c.a + c.b;
            break;
        case Op::Sub: r = c.a - c.b;
            break;
        // Copies into r first because the row is const; += then changes only the copy.
        case Op::AddAssign: r = c.a;
            r += c.b;
            break;
        case Op::Mul: r = c.a * c.b;
            break;
        case Op::Div: r = c.a / c.b;
            break;
        }
        EXPECT_TRUE(hasParts(r, c.expected));
    }
}

// Multiplying by an int leaves the result unreduced (1/4 * 2 is 2/4). Dividing by an int reduces
// it, even when the divisor is 1 (2/4 / 1 is 1/2), and dividing by 0 gives 1/0.
TEST(FractionTests, int_product_and_quotient)
{
    EXPECT_TRUE(hasParts(Fraction(1, 4) * 2, { 2, 4 }));
    EXPECT_TRUE(hasParts(Fraction(3, 8) / 3, { 1, 8 }));
    EXPECT_TRUE(hasParts(Fraction(3, 8) / -3, { -1, 8 }));
    EXPECT_TRUE(hasParts(Fraction(2, 4) / 1, { 1, 2 }));
    EXPECT_TRUE(hasParts(Fraction(3, 4) / 0, { 1, 0 }));
}

// reduced() divides out the gcd and puts the sign on the numerator. A zero numerator becomes 0/1
// and x/0 becomes ±1/0, but 0/0 is left as it is. inverse swaps the parts and keeps the sign on
// the numerator. absValue drops the sign without reducing.
TEST(FractionTests, reduced_inverse_abs)
{
    struct Case {
        Fraction f;
        Parts reduced;
        const char* label;
    };
    const Case cases[] = {
        { { 2, 4 }, { 1, 2 }, "2/4" },
        { { -2, -4 }, { 1, 2 }, "-2/-4" },
        { { 6, -4 }, { -3, 2 }, "6/-4" },
        { { -3, -6 }, { 1, 2 }, "-3/-6" },
        { { 0, 5 }, { 0, 1 }, "0/5" },
        { { 0, -5 }, { 0, 1 }, "0/-5" },
        { { 4, 0 }, { 1, 0 }, "4/0" },
        { { -4, 0 }, { -1, 0 }, "-4/0" },
        { { 0, 0 }, { 0, 0 }, "0/0 stays" },
        { { 7, 1920 }, { 7, 1920 }, "already reduced" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(hasParts(c.f.reduced(), c.reduced));
    }
    EXPECT_TRUE(hasParts(Fraction(3, 4).inverse(), { 4, 3 }));
    EXPECT_TRUE(hasParts(Fraction(-3, 4).inverse(), { -4, 3 }));
    EXPECT_TRUE(hasParts(Fraction(-3, 4).absValue(), { 3, 4 }));
    EXPECT_TRUE(hasParts(Fraction(-2, 4).absValue(), { 2, 4 }));
}

TEST(FractionTests, reduced_that_would_narrow_keeps_the_value)
{
    // 2^40 / 3 cannot be held in the int fields of the constructor; narrowing
    // would silently give another number.
    Fraction big(1 << 20, 3);
    // Multiplying by an int does not reduce, so the parts become 2^40 over 3, past the range of
    // int.
    big = big * (1 << 20);
    ASSERT_TRUE(hasParts(big, { 1LL << 40, 3 }));
    // Records the log lines written while it lives, so the assertion raised by reduced() can be
    // checked.
    tes::engraving::testing::LogRecorder log;
    EXPECT_TRUE(hasParts(big.reduced(), { 1LL << 40, 3 }));
    EXPECT_TRUE(log.contains("ASSERT FAILED:"));
    // Here the gcd is 3 and the reduced numerator 2^40 still exceeds int, yet the result is
    // 2^40/1. The value is reduced in 64 bits, not left unchanged.
    EXPECT_TRUE(hasParts((big * 3).reduced(), { 1LL << 40, 1 })) << "the value is still reduced";
}

// A whole note is 1920 ticks. fromTicks reduces, so 1000 ticks gives 1000/1920 = 25/48. The value
// -1 is the no-tick value and maps to -1/1, the same fraction that -1920 gives. For INT_MIN the
// gcd with 1920 = 128 * 15 is 128, so the result is INT_MIN/128 over 15.
TEST(FractionTests, ticks)
{
    struct FromCase {
        int ticks;
        Parts expected;
        const char* label;
    };
    const FromCase fromCases[] = {
        { 0, { 0, 1 }, "zero" },
        { 480, { 1, 4 }, "quarter" },
        { 1920, { 1, 1 }, "whole" },
        { 3840, { 2, 1 }, "two wholes" },
        { 7, { 7, 1920 }, "7 ticks" },
        { 1, { 1, 1920 }, "one tick" },
        { 1000, { 25, 48 }, "1000" },
        { 1440, { 3, 4 }, "dotted half" },
        { -1, { -1, 1 }, "no-tick value, not -1/1920" },
        { -2, { -1, 960 }, "-2" },
        { -480, { -1, 4 }, "negative quarter" },
        { -1920, { -1, 1 }, "-1920 collides with the no-tick value" },
        { INT_MIN, { INT_MIN / 128, 15 }, "most negative int" },
    };
    for (const FromCase& c : fromCases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(hasParts(Fraction::fromTicks(c.ticks), c.expected));
    }

    struct ToCase {
        Fraction f;
        int ticks;
        const char* label;
    };
    // ticks() scales to 1920 per whole and rounds to the nearest tick, with halves rounded away
    // from zero. For example, 1/7 gives 274.28, which rounds to 274, and 1/3840 gives half a tick,
    // which rounds to 1. A zero denominator gives 0 ticks.
    const ToCase toCases[] = {
        { { 1, 4 }, 480, "quarter" },
        { { -1, 1 }, -1, "no-tick value" },
        { { 1, 3 }, 640, "third" },
        { { 2, 3 }, 1280, "two thirds" },
        { { 1, 7 }, 274, "seventh rounds down" },
        { { 1, 3840 }, 1, "half tick rounds away from zero" },
        { { -1, 3840 }, -1, "negative half tick rounds away from zero" },
        { { 1, 0 }, 0, "zero denominator" },
        { { 2, 4 }, 960, "unreduced" },
        { { -3, 2 }, -2880, "negative" },
    };
    for (const ToCase& c : toCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.f.ticks(), c.ticks);
    }

    // Round trip over every tick of a few bars, the no-tick value included.
    for (int t = -1; t <= 4 * 1920; ++t) {
        // ASSERT stops at the first failure instead of reporting thousands of rows. The << t names
        // the tick that broke the round trip.
        ASSERT_EQ(Fraction::fromTicks(t).ticks(), t) << t;
    }
}

// == and the ordering operators compare values, so 1/2 equals 2/4. identical() compares the stored
// parts, which is why the unreduced sum 2/4 is identical to 2/4 but 1/2 is not.
TEST(FractionTests, comparison)
{
    EXPECT_TRUE(Fraction(1, 2) == Fraction(2, 4));
    EXPECT_FALSE(Fraction(1, 2).identical(Fraction(2, 4)));
    EXPECT_TRUE(Fraction(2, 4).identical(Fraction(1, 4) + Fraction(1, 4)));
    EXPECT_TRUE(Fraction(1, 3) < Fraction(1, 2));
    EXPECT_FALSE(Fraction(1, 2) < Fraction(2, 4));
    EXPECT_TRUE(Fraction(1, 2) > Fraction(1, 3));
    EXPECT_TRUE(Fraction(-1, 4) < Fraction(0, 1));
    EXPECT_TRUE(Fraction(1, 2) <= Fraction(2, 4));
    EXPECT_TRUE(Fraction(1, 2) >= Fraction(2, 4));
    EXPECT_TRUE(Fraction(1, 2) != Fraction(1, 3));
    EXPECT_TRUE(hasParts(-Fraction(3, 4), { -3, 4 }));
}

// fromString accepts "n/d" or a lone "n", with leading blanks in each part but no trailing ones. A
// zero denominator counts as well-formed. Any other text gives 0/1 with the flag set to false.
TEST(FractionTests, text_form)
{
    struct Case {
        const char16_t* text;
        bool withFlag;
        Parts expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { u"3/4", true, { 3, 4 }, true, "plain" },
        { u"2/4", true, { 2, 4 }, true, "not reduced" },
        { u"5", true, { 5, 1 }, true, "integer" },
        { u"-1/1", true, { -1, 1 }, true, "no-tick value" },
        { u"3/-4", true, { -3, 4 }, true, "negative denominator" },
        { u" 3/ 4", true, { 3, 4 }, true, "leading blanks in each part" },
        { u"3/0", true, { 3, 0 }, true, "zero denominator is well-formed" },
        { u"a/4", true, { 0, 1 }, false, "bad numerator" },
        { u"3/x", true, { 0, 1 }, false, "bad denominator" },
        { u"3/", true, { 0, 1 }, false, "empty denominator" },
        { u"/4", true, { 0, 1 }, false, "empty numerator" },
        { u"3/4/5", true, { 0, 1 }, false, "two slashes" },
        { u"3/4 ", true, { 0, 1 }, false, "trailing blank" },
        { u"", true, { 0, 1 }, false, "empty" },
        { u"x", true, { 0, 1 }, false, "not a number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts the flag at the opposite of the expected result, so the test fails unless
        // fromString writes it.
        bool ok = !c.ok;
        const Fraction f = Fraction::fromString(String(c.text), c.withFlag ? &ok : nullptr);
        EXPECT_TRUE(hasParts(f, c.expected));
        if (c.withFlag) {
            EXPECT_EQ(ok, c.ok);
        }
    }

    EXPECT_EQ(Fraction(3, 4).toString(), String(u"3/4"));
    EXPECT_EQ(Fraction(-1, 1).toString(), String(u"-1/1"));
    // toString prints the parts as stored, so the unreduced sum reads "2/4" and parses back to
    // 2/4.
    EXPECT_EQ((Fraction(1, 4) + Fraction(1, 4)).toString(), String(u"2/4"));
    EXPECT_TRUE(hasParts(Fraction::fromString((Fraction(1, 4) + Fraction(1, 4)).toString()), { 2, 4 }));
}

TEST(FractionTests, malformed_text_without_flag_reads_as_zero_over_one)
{
    // Parsing on past a bad part used to leave half-parsed values: 3/0 (an invalid
    // fraction that later divides by zero) from "3/x", 0/4 from "x/4".
    const char16_t* texts[] = { u"3/x", u"x/4", u"3/", u"/", u"1/2/3", u"abc" };
    for (const char16_t* t : texts) {
        SCOPED_TRACE(String(t).toStdString());
        // Even with no flag pointer, every malformed text gives the whole value 0/1 rather than a
        // half-parsed one.
        EXPECT_TRUE(hasParts(Fraction::fromString(String(t)), { 0, 1 }));
    }
}
