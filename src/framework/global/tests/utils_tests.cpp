/*
 * Tests small utilities: Flags over enum classes, tolerant comparisons in number_t and Millimetre,
 * uniqueKeys on multimaps, the Defer scope guard, and MD4 digests from CryptographicHash.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QByteArray>

#include "global/containers.h"
#include "global/defer.h"
#include "global/internal/cryptographichash.h"
#include "global/types/flags.h"
#include "global/types/millimetre.h"
#include "global/types/number.h"

using namespace orva;

namespace {
enum class Opt {
    None = 0,
    A = 1,
    B = 2,
    C = 4,
};
DECLARE_OPERATORS_FOR_FLAGS(Opt)

enum class Wide : long long {
    Low = 1,
    High = 1ll << 40,
};
}

TEST(UtilsTests, flags_combine_test_and_clear)
{
    Flags<Opt> f = Opt::A | Opt::C;
    EXPECT_TRUE(f.testFlag(Opt::A));
    EXPECT_FALSE(f.testFlag(Opt::B));
    EXPECT_TRUE(f.testFlag(Opt::C));
    EXPECT_FALSE(f.testFlag(Opt::None)); // a zero flag is set only in an empty set
    EXPECT_TRUE(Flags<Opt>().testFlag(Opt::None));
    // A and C are the bits 1 and 4, so the set's integer is 5.
    EXPECT_EQ(f.toInt(), 5u);

    f.setFlag(Opt::A, false);
    f |= Opt::B;
    EXPECT_EQ(f, Opt::B | Opt::C);
    EXPECT_TRUE(bool(f & Opt::B));
    EXPECT_FALSE(bool(f & Opt::A));
    EXPECT_TRUE((~f).testFlag(Opt::A));
    EXPECT_TRUE(Flags<Opt>().empty());

    // A bit at position 40 of a long long enum still tests true, even though Flags<Opt> takes only
    // four bytes.
    Flags<Wide> w(Wide::High);
    EXPECT_TRUE(w.testFlag(Wide::High)); // 64-bit enumerators keep their bits
    EXPECT_FALSE(w.testFlag(Wide::Low));
    EXPECT_EQ(sizeof(Flags<Opt>), 4u);
}

TEST(UtilsTests, number_compares_reals_relatively)
{
    number_t<double> n = 2.0;
    // A difference of 1e-12 at 2.0 counts as equal and one of 0.001 does not. At zero only zero
    // itself is equal, since 1e-12 differs from it.
    EXPECT_TRUE(n == 2.0 + 1e-12);
    EXPECT_FALSE(n == 2.001);
    EXPECT_TRUE(number_t<double>(0.0) != 1e-12);
    n += 1.0;
    EXPECT_DOUBLE_EQ(double(n), 3.0);
    EXPECT_DOUBLE_EQ(n * 2.0, 6.0);

    const number_t<double> inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isinf(inf.raw())); // stored as given

    // For int the comparison is exact.
    EXPECT_TRUE(number_t<int>(3) == 3);
    EXPECT_FALSE(number_t<int>(3) == 4);
}

TEST(UtilsTests, unique_keys_of_a_multimap)
{
    std::multimap<int, char> m { { 3, 'a' }, { 1, 'b' }, { 3, 'c' }, { 2, 'd' }, { 1, 'e' } };
    EXPECT_EQ(uniqueKeys(m), (std::set<int> { 1, 2, 3 }));
    EXPECT_TRUE(uniqueKeys(std::multimap<int, int>()).empty());

    // The multimap's own ordering is kept.
    std::multimap<int, int, std::greater<int> > desc { { 1, 0 }, { 5, 0 }, { 5, 1 } };
    const auto keys = uniqueKeys(desc);
    // Each key comes back once, ordered by the multimap's comparator, so std::greater puts 5
    // before 1.
    EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int> { 5, 1 }));
}

TEST(UtilsTests, millimetre_equality_uses_the_double_tolerance)
{
    // At 1.0 a gap of 5e-10 counts as equal and one of 2e-9 does not; at zero any nonzero value
    // differs.
    EXPECT_EQ(Millimetre(1.0), Millimetre(1.0 + 5e-10));
    EXPECT_NE(Millimetre(1.0), Millimetre(1.0 + 2e-9));
    EXPECT_EQ(Millimetre(0.0), Millimetre(0.0));
    EXPECT_NE(Millimetre(0.0), Millimetre(1e-12));
    EXPECT_DOUBLE_EQ((Millimetre(2.0) * 1.5 + Millimetre(1.0)).val(), 4.0);
}

TEST(UtilsTests, defer_runs_once_at_scope_exit)
{
    int calls = 0;
    {
        Defer d([&calls] { ++calls; });
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 1);

    { Defer empty(nullptr); } // an empty function is not called

    // The guard also runs on the early return, so calls goes from 1 to 2 and the increment after
    // the return is skipped.
    auto early = [&calls](bool leave) {
        Defer d([&calls] { ++calls; });
        if (leave) {
            return;
        }
        ++calls;
    };
    early(true);
    EXPECT_EQ(calls, 2);
}

TEST(UtilsTests, md4_digests)
{
    struct Case {
        std::string input;
        const char* hex;
    };
    // The third input holds a zero byte and a high byte; for it only the digest length is checked.
    const Case cases[] = {
        { "", "31d6cfe0d16ae931b73c59d7e0c089c0" },
        { "abc", "a448017aaf21d8525fc10ae87aa6729d" },
        { std::string("\0\x01\xff", 3), nullptr },
    };
    const CryptographicHash hash;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ByteArray digest = hash.hash(ByteArray(c.input.data(), c.input.size()), ICryptographicHash::Algorithm::Md4);
        // MD4 digests are 16 bytes, compared as lowercase hex.
        ASSERT_EQ(digest.size(), 16u);
        if (c.hex) {
            const QByteArray hex = QByteArray(digest.constChar(), 16).toHex();
            EXPECT_EQ(hex.toStdString(), c.hex);
        }
    }

    // Raw-mode bytes hash like owned bytes.
    static const char raw[] = "abc";
    EXPECT_EQ(hash.hash(ByteArray::fromRawData(raw, 3), ICryptographicHash::Algorithm::Md4),
              hash.hash(ByteArray("abc"), ICryptographicHash::Algorithm::Md4));
}
