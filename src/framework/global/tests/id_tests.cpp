/*
 * Tests ID, an unsigned 64-bit identifier read from text, QString or QVariant, and Uuid::gen. Text
 * parsing keeps a leading number, but yields 0 when there is no number, when there is a sign, or
 * when the value would overflow. The QString path also rejects trailing text. Arithmetic is
 * unsigned and wraps, and ordering is unsigned. Generated UUIDs must have the lower-case
 * 8-4-4-4-12 form and be distinct, including when generated from several threads at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include <QString>
#include <QVariant>

#include "global/types/id.h"
#include "global/types/uuid.h"

using namespace orva;

namespace {
// 8-4-4-4-12 lower-case hexadecimal digits.
bool isUuidText(const std::string& s)
{
    // Dashes must sit at positions 8, 13, 18 and 23. Every other character must be a lower-case
    // hex digit, so upper-case digits fail.
    if (s.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}
}

TEST(IdTests, reading_from_text)
{
    struct Case {
        std::string text;
        uint64_t expected;
        const char* label;
    };
    const Case cases[] = {
        { "", 0, "empty" },
        { "42", 42, "plain number" },
        { "  42abc", 42, "leading blanks and trailing text" },
        { "18446744073709551615", 18446744073709551615ull, "largest value" },
        { "18446744073709551616", 0, "beyond 64 bits" },
        { "-1", 0, "a sign does not wrap round" },
        { "abc", 0, "no number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ID(c.text).toUint64(), c.expected);
    }

    EXPECT_EQ(ID(QString("123")), 123u);
    // Unlike the std::string constructor, the QString one rejects trailing text.
    EXPECT_EQ(ID(QString("12x")), 0u);
    EXPECT_EQ(ID(QVariant(7)), 7u);
    EXPECT_EQ(ID(QVariant(QString("nope"))), 0u);
    EXPECT_EQ(ID(QVariant()), 0u);
}

TEST(IdTests, validity_printing_and_ordering)
{
    EXPECT_FALSE(ID().isValid());
    EXPECT_TRUE(ID(1).isValid());
    EXPECT_EQ(ID("42").toStdString(), "42");
    EXPECT_EQ(ID(18446744073709551615ull).toQString(), QString("18446744073709551615"));

    EXPECT_TRUE(ID(18446744073709551615ull) > ID(1)); // unsigned comparison
    EXPECT_TRUE(ID(1) < ID(2));
    // 101 XOR 011 = 110, that is 6.
    EXPECT_EQ(ID(5) ^ ID(3), ID(6));
    EXPECT_EQ(ID(5) + ID(3), ID(8));
    ID wrap(18446744073709551615ull);
    wrap += ID(2);
    // Adding 2 to the largest value wraps to 1.
    EXPECT_EQ(wrap, 1u);
}

TEST(IdTests, uuid_text_form_and_uniqueness)
{
    const std::string a = Uuid::gen();
    const std::string b = Uuid::gen();
    EXPECT_TRUE(isUuidText(a)) << a;
    EXPECT_TRUE(isUuidText(b)) << b;
    EXPECT_NE(a, b);
}

TEST(IdTests, uuid_gen_is_safe_from_several_threads)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<std::string> > results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only to its own vector, so the test needs no lock of its own.
        threads.emplace_back([&results, t] {
            for (int i = 0; i < kPerThread; ++i) {
                results[t].push_back(Uuid::gen());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }

    std::set<std::string> all;
    for (const auto& list : results) {
        for (const std::string& s : list) {
            EXPECT_TRUE(isUuidText(s)) << s;
            all.insert(s);
        }
    }
    // All 4 * 500 = 2000 values must be distinct.
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}
