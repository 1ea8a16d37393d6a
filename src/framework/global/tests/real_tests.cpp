/*
 * Checks the real-number comparison helpers. Equality is judged relative to the values' size, with
 * a tolerance near 1e-9 for doubles and a wider one for floats. The tests also cover the null test
 * and the equal-or-less test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "global/realfn.h"

using namespace orva;

TEST(RealTests, double_comparison_is_relative)
{
    struct Case {
        double a, b;
        bool equal;
        const char* label;
    };
    // Worked case: 1e12 and 1e12 + 100 differ by 100, which is 1e-10 of their size and under the
    // 1e-9 tolerance, so they count as equal. Zero against 1e-12 is expected to fail, so near zero
    // only an exact zero matches.
    const Case cases[] = {
        { 0.0, 0.0, true, "zeros" },
        { 0.0, -0.0, true, "signed zeros" },
        { 0.0, 1e-12, false, "zero equals only zero" },
        { 1.0, 1.0 + 5e-10, true, "within 1e-9" },
        { 1.0, 1.0 + 2e-9, false, "beyond 1e-9" },
        { 1e12, 1e12 + 100, true, "large values" },
        { -3.0, 3.0, false, "opposite signs" },
        { std::numeric_limits<double>::quiet_NaN(), 1.0, false, "NaN" },
        { 1e300, -1e300, false, "difference overflows" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(RealIsEqual(c.a, c.b), c.equal);
        EXPECT_EQ(realsAreEqual(c.a, c.b), c.equal);
        // The arguments are swapped here, so every row also checks that the comparison is
        // symmetric.
        EXPECT_EQ(fuzzyRealEqual(c.b, c.a), c.equal);
    }
}

// 100.0f and 100.00001f differ by about 1e-7 of their size and count as equal, while 1.0f and
// 1.00001f differ by 1e-5 and do not. The float null threshold therefore lies between 1e-7 and
// 1e-5.
TEST(RealTests, float_comparison_uses_its_own_factor)
{
    EXPECT_TRUE(RealIsEqual(100.0f, 100.00001f));
    EXPECT_FALSE(RealIsEqual(0.0f, 1e-7f));
    EXPECT_FALSE(RealIsEqual(1.0f, 1.00001f));
    EXPECT_TRUE(RealIsNull(1e-7f));
    EXPECT_FALSE(RealIsNull(1e-5f));
}

TEST(RealTests, null_and_equal_or_less)
{
    // The double null threshold lies between 1e-9 and 2e-9, and the sign is ignored.
    EXPECT_TRUE(RealIsNull(1e-9));
    EXPECT_TRUE(RealIsNull(-1e-10));
    EXPECT_FALSE(RealIsNull(2e-9));

    EXPECT_TRUE(RealIsEqualOrLess(1.0, 2.0));
    // The first value is 5e-10 above the second, which is inside the equality tolerance, so "equal
    // or less" holds.
    EXPECT_TRUE(RealIsEqualOrLess(1.0 + 5e-10, 1.0));
    EXPECT_FALSE(RealIsEqualOrLess(1.1, 1.0));
    EXPECT_TRUE(RealIsEqualOrLess(0.5f, 0.5f));
    EXPECT_FALSE(RealIsEqualOrLess(0.6f, 0.5f));
}
