/*
 * Table-driven Google Test cases pin down the byte-level behaviour of the string helpers in
 * strings and the String overload of lessThanCaseInsensitive. Most tests build a local array of
 * cases and loop over it, and SCOPED_TRACE tags each failure with the row's label so one loop can
 * report rows separately. The std::string helpers are expected to treat text as plain bytes,
 * leaving anything above 0x7f untouched. The String overload of lessThanCaseInsensitive is
 * expected to fold non-ASCII letters as well.
 */
#include <gtest/gtest.h>

#include "global/stringutils.h"
#include "global/types/string.h"

using namespace orva;

// Each row records both the boolean replace returns and the text left behind. In the "aaa" row
// only the match at index 0 is rewritten, so "aa" becomes "b" and the result is "ba". An empty
// pattern matches at index 0, so the replacement lands in front of the text.
TEST(StringsTests, replace_changes_the_first_occurrence_only)
{
    struct Case {
        const char* str;
        const char* from;
        const char* to;
        bool replaced;
        const char* result;
        const char* label;
    };
    const Case cases[] = {
        { "abcb", "b", "x", true, "axcb", "first of two" },
        { "abcb", "z", "x", false, "abcb", "absent" },
        { "ab", "", "x", true, "xab", "empty text is found at the front" },
        { "aaa", "aa", "b", true, "ba", "longer pattern" },
        { "", "a", "b", false, "", "empty string" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy per row is needed because replace edits its argument in place.
        std::string s = c.str;
        EXPECT_EQ(strings::replace(s, c.from, c.to), c.replaced);
        EXPECT_EQ(s, c.result);
    }
}

TEST(StringsTests, split_appends_every_piece_keeping_empty_ones)
{
    struct Case {
        const char* str;
        const char* delim;
        std::vector<std::string> pieces;
        const char* label;
    };
    // Empty pieces are kept, so n delimiters give n+1 pieces; for example "&&" yields three empty
    // strings. The search resumes after each whole match, so "a---b" split on "--" gives "a" and
    // "-b". An empty delimiter leaves the input as one piece.
    const Case cases[] = {
        { "a&b&", "&", { "a", "b", "" }, "trailing delimiter" },
        { "ab", "&", { "ab" }, "no delimiter" },
        { "&&", "&", { "", "", "" }, "only delimiters" },
        { "a--b", "--", { "a", "b" }, "two-byte delimiter" },
        { "a---b", "--", { "a", "-b" }, "occurrences do not overlap" },
        { "", "&", { "" }, "empty string gives one empty piece" },
        { "abc", "", { "abc" }, "empty delimiter gives the whole string" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The vector starts with a "kept" element, and the expected vector has the same prefix, so
        // the test proves split appends rather than clearing its output.
        std::vector<std::string> out { "kept" };
        strings::split(c.str, out, c.delim);
        std::vector<std::string> expected { "kept" };
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected);
    }
}

TEST(StringsTests, join_puts_the_separator_between_neighbours)
{
    EXPECT_EQ(strings::join({ "a", "b" }, "/"), "a/b");
    EXPECT_EQ(strings::join({ "a" }, "/"), "a");
    EXPECT_EQ(strings::join({}, "/"), "");
    // Two empty elements still get one separator between them, so the result is just the separator
    // ", ".
    EXPECT_EQ(strings::join({ "", "" }, ", "), ", ");
}

TEST(StringsTests, trimming_removes_ascii_white_space_only)
{
    struct Case {
        std::string in;
        std::string l;
        std::string r;
        std::string both;
        const char* label;
    };
    // Only the ASCII white-space bytes are stripped: space, \t, \n, \v, \f and \r. The last row's
    // two-byte sequences above 0x7f survive all three trims untouched.
    const Case cases[] = {
        { " \t a b \n", "a b \n", " \t a b", "a b", "both ends" },
        { "    ", "", "", "", "only spaces" },
        { "", "", "", "", "empty" },
        { "\v\f\rx\r", "x\r", "\v\f\rx", "x", "every white-space byte" },
        { "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0",
          "bytes above 0x7f are kept" },
    };
    // Each trim works on its own copy of the input, so ltrim, rtrim and trim are checked
    // independently of one another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string l = c.in;
        strings::ltrim(l);
        EXPECT_EQ(l, c.l);
        std::string r = c.in;
        strings::rtrim(r);
        EXPECT_EQ(r, c.r);
        std::string b = c.in;
        strings::trim(b);
        EXPECT_EQ(b, c.both);
    }
}

TEST(StringsTests, to_lower_changes_ascii_letters_only)
{
    EXPECT_EQ(strings::toLower("Bravura Text-1"), "bravura text-1");
    // The multi-byte sequences around the T pass through unchanged; only the ASCII T becomes t.
    EXPECT_EQ(strings::toLower("\xc3\x89T\xc3\xa9"), "\xc3\x89t\xc3\xa9");
}

TEST(StringsTests, prefixes_and_suffixes)
{
    struct Case {
        const char* s;
        const char* affix;
        bool starts;
        bool ends;
        const char* label;
    };
    // An empty affix is both a prefix and a suffix of any string, the empty string included. An
    // affix longer than the string is neither.
    const Case cases[] = {
        { "abc", "abcd", false, false, "affix longer than the string" },
        { "abc", "bc", false, true, "suffix" },
        { "abc", "ab", true, false, "prefix" },
        { "abc", "", true, true, "empty affix" },
        { "abc", "abc", true, true, "whole string" },
        { "", "", true, true, "both empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(strings::startsWith(c.s, c.affix), c.starts);
        EXPECT_EQ(strings::endsWith(c.s, c.affix), c.ends);
    }
}

TEST(StringsTests, left_justified_gives_exactly_the_width)
{
    // The string is padded with spaces up to the width and cut when longer. So "abc" at width 2
    // gives "ab", and width 0 gives an empty string.
    EXPECT_EQ(strings::leftJustified("abc", 5), "abc  ");
    EXPECT_EQ(strings::leftJustified("abc", 3), "abc");
    EXPECT_EQ(strings::leftJustified("abc", 2), "ab");
    EXPECT_EQ(strings::leftJustified("abc", 0), "");
    EXPECT_EQ(strings::leftJustified("", 2), "  ");
}

TEST(StringsTests, less_than_case_insensitive_orders_by_lower_case_then_bytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
        const char* label;
    };
    // Letters are compared lower-cased first, and ties are broken on the raw bytes. So "A" (0x41)
    // sorts before "a" (0x61). Bytes compare as unsigned, so 'z' (0x7a) is less than 0xc3.
    const Case cases[] = {
        { "apple", "Banana", true, "case ignored" },
        { "B", "a", false, "B after a" },
        { "A", "a", true, "upper case first among equals" },
        { "a", "A", false, "lower case after upper" },
        { "a", "a", false, "equal" },
        { "ab", "ABC", true, "proper prefix is less" },
        { "z", "\xc3\xa9", true, "bytes compare unsigned" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Wrapping the arguments in std::string selects the byte-oriented overload, not the String
        // one tested next.
        EXPECT_EQ(strings::lessThanCaseInsensitive(std::string(c.a), std::string(c.b)), c.less);
    }
}

TEST(StringsTests, less_than_case_insensitive_on_strings_uses_full_case_conversion)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool less;
        const char* label;
    };
    const Case cases[] = {
        { u"apple", u"Banana", true, "case ignored" },
        { u"A", u"a", true, "upper case first among equals" },
        { u"a", u"A", false, "lower case after upper" },
        { u"\u00c9cole", u"\u00e9cole", true, "non-ASCII letters fold too, then order by units" },
        { u"\u00e9t\u00e9", u"\u00c9T\u00c9Z", true, "folded prefix is less" },
        { u"same", u"same", false, "equal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(strings::lessThanCaseInsensitive(String(c.a), String(c.b)), c.less);
    }
}

TEST(StringsTests, levenshtein_distance_counts_single_byte_edits)
{
    struct Case {
        const char* a;
        const char* b;
        size_t distance;
        const char* label;
    };
    // Every insertion, deletion or substitution of one byte costs 1. "kitten" to "sitting" needs k
    // to s, e to i and an appended g, giving 3. A case change counts as one substitution.
    const Case cases[] = {
        { "flaw", "lawn", 2, "delete and insert" },
        { "abc", "", 3, "empty second" },
        { "", "abcd", 4, "empty first" },
        { "same", "same", 0, "equal" },
        { "kitten", "sitting", 3, "classic" },
        { "Piano", "piano", 1, "case counts" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(strings::levenshteinDistance(c.a, c.b), c.distance);
        // Swapping the arguments must give the same distance, so each row runs in both orders.
        EXPECT_EQ(strings::levenshteinDistance(c.b, c.a), c.distance);
    }
}
