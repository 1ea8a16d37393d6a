/*
 * Checks how Version reads text into major, minor, patch, a suffix and a suffix number, how it
 * prints back, and how it orders pre-releases against releases. Each table row runs under
 * SCOPED_TRACE, so a failing row names its label. The ordering test lists versions in ascending
 * order, so index order is the expected answer for every pair. Unknown suffixes are compared
 * inside a logger sandbox that the test can read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "global/types/version.h"

#include "utils_logtext.h"

using namespace orva;

using orva::testutils::logText;

TEST(VersionTests, parsing)
{
    struct Case {
        const char* text;
        int major, minor, patch;
        const char* suffix;
        int suffixVersion;
        const char* label;
    };
    // As the table expects, missing components become 0. An empty component between dots also
    // counts as 0, so in "4..5" the 5 lands in patch. A letter in a numeric part or a trailing
    // blank gives all zeros. A dash inside the suffix stays part of it, and a suffix number that
    // is not a number gives 0. An overflowing component is clamped to 2147483647.
    const Case cases[] = {
        { "4.5.0-beta.2", 4, 5, 0, "beta", 2, "full form" },
        { "4", 4, 0, 0, "", 0, "major only" },
        { "4.5", 4, 5, 0, "", 0, "two components" },
        { "4..5", 4, 0, 5, "", 0, "empty component" },
        { "1.2.3.4", 1, 2, 3, "", 0, "fourth component ignored" },
        { "4.x", 0, 0, 0, "", 0, "letter abandons the parse" },
        { "4.5.0-beta-2", 4, 5, 0, "beta-2", 0, "suffix split at dots only" },
        { "-beta", 0, 0, 0, "", 0, "no numbers" },
        { "4.5.0-", 4, 5, 0, "", 0, "empty suffix" },
        { "4.5.0 ", 0, 0, 0, "", 0, "trailing blank" },
        { "4.5.0-rc.x", 4, 5, 0, "rc", 0, "number that is not a number" },
        { "", 0, 0, 0, "", 0, "empty" },
        { "99999999999999999999.1", 2147483647, 1, 0, "", 0, "huge component saturates" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Version v(std::string(c.text));
        EXPECT_EQ(v.major(), c.major);
        EXPECT_EQ(v.minor(), c.minor);
        EXPECT_EQ(v.patch(), c.patch);
        // suffix() returns a String, so the UTF-8 literal is converted before comparing.
        EXPECT_EQ(v.suffix(), String::fromUtf8(c.suffix));
        EXPECT_EQ(v.suffixVersion(), c.suffixVersion);
    }
}

TEST(VersionTests, printing)
{
    struct Case {
        const char* text;
        const char* printed;
    };
    // A suffix number of 0 is not printed ("beta.0" prints as "beta"), and missing components
    // print as 0 ("4.7" becomes "4.7.0").
    const Case cases[] = {
        { "4.5.0-beta.2", "4.5.0-beta.2" },
        { "4.5.0-rc", "4.5.0-rc" },
        { "4.5.0-beta.0", "4.5.0-beta" },
        { "4.7", "4.7.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version(std::string(c.text)).toStdString(), c.printed);
    }
    EXPECT_EQ(Version(4, 7, 5).toString(), String(u"4.7.5"));
    // A negative suffix number is also left out of the printed form.
    EXPECT_EQ(Version(1, 2, 3, String(u"alpha"), -1).toStdString(), "1.2.3-alpha");
}

TEST(VersionTests, ordering_of_releases_and_pre_releases)
{
    // Ascending order: dev, alpha, beta, rc, then the release. Within one stage the suffix number
    // decides, and after the release come patch, minor and major.
    const char* ordered[] = {
        "4.5.0-dev", "4.5.0-alpha.3", "4.5.0-beta.1", "4.5.0-beta.2", "4.5.0-rc", "4.5.0", "4.5.1", "4.6.0", "5.0.0",
    };
    const size_t n = std::size(ordered);
    // All n*n pairs are compared, including each version with itself. So < must be irreflexive,
    // and <= and == must agree with the indices. For example, i=5 ("4.5.0") against j=4
    // ("4.5.0-rc") expects a < b to be false.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            const Version a { std::string(ordered[i]) };
            const Version b { std::string(ordered[j]) };
            EXPECT_EQ(a < b, i < j);
            EXPECT_EQ(a <= b, i <= j);
            EXPECT_EQ(a == b, i == j);
        }
    }

    EXPECT_TRUE(Version(std::string("4.5.0-b.1")) < Version(std::string("4.5.0-rc"))); // "b" finds "beta"
    // Equality takes the suffix number into account, not only the stage.
    EXPECT_FALSE(Version(std::string("4.5.0-beta.1")) == Version(std::string("4.5.0-beta.2")));
    // A version counts as null when all three numbers are zero, even with a suffix. A suffix alone
    // makes even 0.0.1 a pre-release.
    EXPECT_TRUE(Version(std::string("0.0.0-beta.1")).isNull());
    EXPECT_TRUE(Version(std::string("0.0.1-beta.1")).preRelease());
}

TEST(VersionTests, unknown_suffix_is_logged_and_ordering_stays_strict_weak)
{
    ivra::logger::testing::LoggerSandbox log;

    const Version upper { std::string("4.5.0-Beta") };
    const Version lower { std::string("4.5.0-beta") };
    // Case matters for the stage: "Beta" is unknown, sorts after every known stage
    // and before the release.
    EXPECT_TRUE(lower < upper);
    EXPECT_FALSE(upper < lower);
    EXPECT_TRUE(upper < Version(std::string("4.5.0")));

    // The test only requires the text to appear somewhere in the captured log, and it prints the
    // whole log when it fails.
    EXPECT_NE(logText(log).find("Invalid version suffix; current beta, update Beta"), std::string::npos) << logText(log);

    // Two unknown stages: never both less than each other.
    const Version x { std::string("1.0.0-foo.2") };
    const Version y { std::string("1.0.0-bar.9") };
    // The two suffixes differ, so exactly one of x < y and y < x must hold. This keeps unknown
    // stages from appearing equivalent to each other.
    EXPECT_NE(x < y, y < x);
    EXPECT_FALSE(x < x);
}

TEST(VersionTests, regression_sorting_with_unknown_stages_keeps_every_version)
{
    // There are 3 patches times 10 suffixes times 3 numbers, giving 90 versions. "" appears twice
    // in the suffix list, so exact duplicates are included on purpose.
    std::vector<Version> versions;
    const char* suffixes[] = { "", "dev", "alpha", "beta", "rc", "foo", "bar", "Beta", "x", "" };
    for (int patch = 0; patch < 3; ++patch) {
        for (const char* s : suffixes) {
            for (int n = 0; n < 3; ++n) {
                versions.emplace_back(1, 0, patch, String::fromUtf8(s), n);
            }
        }
    }
    // A fixed seed gives the same engine sequence on every run.
    std::mt19937 rng(7);
    std::shuffle(versions.begin(), versions.end(), rng);
    // The shuffled input is copied before sorting, so membership can be checked afterwards.
    const std::vector<Version> before = versions;

    {
        ivra::logger::testing::LoggerSandbox quiet; // the unknown stages are logged at every comparison
        // std::sort needs a strict weak ordering, and without one its behaviour is undefined. The
        // checks below therefore confirm both the sorted order and that no element was lost.
        std::sort(versions.begin(), versions.end());
        ASSERT_TRUE(std::is_sorted(versions.begin(), versions.end()));
    }

    EXPECT_EQ(versions.size(), before.size());
    for (const Version& v : before) {
        // std::find uses operator== to look up each original version in the sorted result.
        EXPECT_NE(std::find(versions.begin(), versions.end(), v), versions.end()) << v.toStdString();
    }
}
