// GCC 12 reports false "maybe uninitialized" warnings from inside <regex> when it
// inlines the expression compiler.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "global/types/string.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

namespace {
// Short aliases keep every case table below to one line per row: Sensitive and Insensitive choose
// how contains, startsWith and endsWith compare letters, and Keep and Skip choose whether split
// and search return empty pieces.
constexpr CaseSensitivity Sensitive = CaseSensitivity::CaseSensitive;
constexpr CaseSensitivity Insensitive = CaseSensitivity::CaseInsensitive;
constexpr SplitBehavior Keep = SplitBehavior::KeepEmptyParts;
constexpr SplitBehavior Skip = SplitBehavior::SkipEmptyParts;

// Builds a String whose buffer holds exactly the given UTF-16 units by writing through the
// mutator, so an expected value can be compared unit for unit, including a trailing zero unit such
// as the one the truncate case expects.
String fromUnits(const std::u16string& units)
{
    String s;
    s.mutStr().s = units;
    return s;
}
}

// Checks contains for text, a single unit and a wide regex. An empty needle is found in any text,
// even empty text, and case-insensitive matching folds letters beyond ASCII too, so "Été" contains
// "éT".
TEST(StringEditTests, contains)
{
    struct Case {
        String haystack;
        String needle;
        CaseSensitivity cs;
        bool expected;
        const char* label;
    };
    const Case cases[] = {
        { u"abc", u"", Sensitive, true, "empty needle" },
        { u"", u"", Sensitive, true, "empty in empty" },
        { u"xabcx", u"ABC", Sensitive, false, "case differs" },
        { u"xabcx", u"ABC", Insensitive, true, "case ignored" },
        { u"\u00C9t\u00E9", u"\u00E9T", Insensitive, true, "case ignored beyond ASCII" },
        { u"ab", u"abc", Insensitive, false, "longer needle" },
    };
    // SCOPED_TRACE attaches the row's label to any failure raised inside the loop, so a failing
    // row can be told apart from the others in the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.haystack.contains(c.needle, c.cs), c.expected);
    }
    EXPECT_TRUE(String(u"abc").contains(Char(u'b')));
    EXPECT_FALSE(String(u"abc").contains(Char(u'B')));
    EXPECT_TRUE(String(u"a1b").contains(std::wregex(L"[0-9]")));
    EXPECT_FALSE(String(u"ab").contains(std::wregex(L"[0-9]")));
}

// count counts non-overlapping matches: in "aaaa" the needle "aa" matches at 0 and then at 2,
// giving 2 rather than the 3 overlapping positions. An empty needle counts 0.
TEST(StringEditTests, count_and_index_of)
{
    const String abc(u"abc");
    EXPECT_EQ(String(u"aaaa").count(String(u"aa")), 2u);
    EXPECT_EQ(String(u"abab").count(Char(u'b')), 2u);
    EXPECT_EQ(abc.count(String(u"x")), 0u);
    EXPECT_EQ(abc.count(String()), 0u);

    // indexOf returns nidx when nothing matches from the start position onward, and also when the
    // start lies past the end, as with 100.
    EXPECT_EQ(abc.indexOf(Char(u'c')), 2u);
    EXPECT_EQ(abc.indexOf(Char(u'a'), 1), nidx);
    EXPECT_EQ(abc.indexOf(String(u"bc")), 1u);
    EXPECT_EQ(abc.indexOf(u"bc", 2), nidx);
    // An empty needle is found at any start up to and including the size: from 3 in "abc" it gives
    // 3, and from 4 it gives nidx.
    EXPECT_EQ(abc.indexOf(String(), 3), 3u);
    EXPECT_EQ(abc.indexOf(String(), 4), nidx);
    EXPECT_EQ(abc.indexOf(Char(u'a'), 100), nidx);

    const String abca(u"abca");
    // lastIndexOf searches backwards from the given position, so from 2 in "abca" the last 'a' at
    // or before it is at 0. A start past the end behaves like the last unit, so 100 gives 3.
    EXPECT_EQ(abca.lastIndexOf(Char(u'a')), 3u);
    EXPECT_EQ(abca.lastIndexOf(Char(u'a'), 2), 0u);
    EXPECT_EQ(abca.lastIndexOf(Char(u'a'), 100), 3u);
    EXPECT_EQ(abca.lastIndexOf(Char(u'x')), nidx);
    EXPECT_EQ(String().lastIndexOf(Char(u'a')), nidx);
}

// An empty prefix or suffix matches any text, even empty text, while a single unit never matches
// empty text, and a prefix longer than the text fails.
TEST(StringEditTests, starts_and_ends_with)
{
    const String abc(u"abc");
    EXPECT_FALSE(abc.startsWith(String(u"AB"), Sensitive));
    EXPECT_TRUE(abc.startsWith(String(u"AB"), Insensitive));
    EXPECT_TRUE(abc.startsWith(String()));
    EXPECT_FALSE(abc.startsWith(String(u"abcd")));
    EXPECT_TRUE(abc.startsWith(u'a'));
    EXPECT_TRUE(abc.startsWith(u'A', Insensitive));
    EXPECT_FALSE(String().startsWith(u'a'));

    EXPECT_TRUE(abc.endsWith(String(u"bc")));
    EXPECT_TRUE(abc.endsWith(String(u"BC"), Insensitive));
    EXPECT_FALSE(abc.endsWith(String(u"BC"), Sensitive));
    EXPECT_TRUE(abc.endsWith(String()));
    EXPECT_TRUE(String().endsWith(String()));
    EXPECT_FALSE(String(u"c").endsWith(String(u"bc")));
    EXPECT_TRUE(abc.endsWith(u'c'));
    EXPECT_FALSE(String().endsWith(u'c'));

    EXPECT_TRUE(String(u"Hello").isEqualIgnoreCase(String(u"hELLO")));
    EXPECT_FALSE(String(u"Hello").isEqualIgnoreCase(String(u"Hell")));
}

// Pins how out-of-range positions and counts are clipped. mid past the end gives empty text and a
// long count stops at the end. left beyond the size gives the whole text, but right beyond the
// size gives empty text, not the whole.
TEST(StringEditTests, substrings)
{
    struct Case {
        String result;
        std::u16string expected;
        const char* label;
    };
    const String abc(u"abc");
    const Case cases[] = {
        { abc.mid(5), u"", "mid past the end" },
        { abc.mid(3), u"", "mid at the end" },
        { abc.mid(1, 10), u"bc", "mid with a long count" },
        { abc.mid(1, 1), u"b", "mid" },
        { abc.left(10), u"abc", "left longer than the text is the whole text" },
        { abc.left(0), u"", "left 0" },
        { abc.right(2), u"bc", "right" },
        { abc.right(3), u"abc", "right of the whole size" },
        { abc.right(10), u"", "right longer than the text is empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.constStr(), c.expected);
    }
}

// Covers split with a unit, a text and a regex separator, keeping or skipping empty pieces.
TEST(StringEditTests, split)
{
    struct Case {
        StringList result;
        StringList expected;
        const char* label;
    };
    // Keeping empty parts, "a,,b," gives four pieces, with empty ones between the commas and after
    // the last. Empty text keeps one empty piece but gives none when skipping. In "a:::b" the "::"
    // match starts at 1 and the search resumes after it, so the leftover ':' begins the second
    // piece. A regex match at the start gives a leading empty piece, but a match at the end adds
    // no trailing one. Narrow regexes run over UTF-8, so the "é 1 è" row still splits.
    const Case cases[] = {
        { String(u"a,,b,").split(Char(u','), Keep), { u"a", u"", u"b", u"" }, "keep empty parts" },
        { String(u"a,,b,").split(Char(u','), Skip), { u"a", u"b" }, "skip empty parts" },
        { String().split(Char(u','), Keep), { u"" }, "empty text keeps one piece" },
        { String().split(Char(u','), Skip), {}, "empty text skipping gives nothing" },
        { String(u"abc").split(Char(u',')), { u"abc" }, "no separator" },
        { String(u"a::b::").split(String(u"::"), Keep), { u"a", u"b", u"" }, "text separator" },
        { String(u"a:::b").split(String(u"::"), Keep), { u"a", u":b" }, "text separator without overlap" },
        { String(u"ab").split(String(), Keep), { u"ab" }, "empty separator" },
        { String(u"a1b22c").split(std::regex("[0-9]+")), { u"a", u"b", u"c" }, "regex" },
        { String(u"1a").split(std::regex("[0-9]+")), { u"", u"a" }, "regex match at the start" },
        { String(u"1a").split(std::regex("[0-9]+"), Skip), { u"a" }, "regex skipping" },
        { String(u"a1").split(std::regex("[0-9]+")), { u"a" }, "regex match at the end" },
        { String(u"\u00E9 1 \u00E8").split(std::regex(" [0-9] ")), { u"\u00E9", u"\u00E8" }, "regex over UTF-8" },
    };
    // Each row compares whole lists, so both the number of pieces and each piece must match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result, c.expected);
    }
}

// search returns the chosen capture groups of every match in order, flattened, so groups 1 and 2
// of two matches give four entries. Group 0 is the whole match, and -1 gives the text between
// matches, here with empty pieces skipped.
TEST(StringEditTests, search)
{
    const String text(u"k1=v1;k2=v2");
    EXPECT_EQ(text.search(std::regex("(\\w+)=(\\w+)"), { 1, 2 }), (StringList { u"k1", u"v1", u"k2", u"v2" }));
    EXPECT_EQ(text.search(std::regex("(\\w+)="), { 0 }), (StringList { u"k1=", u"k2=" }));
    EXPECT_EQ(text.search(std::wregex(L"=(\\w+)"), { 1 }), (StringList { u"v1", u"v2" }));
    EXPECT_EQ(String(u"a;;b").search(std::regex(";"), { -1 }, Skip), (StringList { u"a", u"b" }));
    // The wide form keeps a surrogate pair as two units and gives them back as they were.
    EXPECT_EQ(String(u"x\xD83D\xDE00y").search(std::wregex(L"x(.+)y"), { 1 }),
              (StringList { u"\xD83D\xDE00" }));
}

// Each row copies its initial units, applies one edit, and then checks the edited copy and also
// checks that the original still holds its units.
TEST(StringEditTests, editing)
{
    struct Case {
        std::u16string initial;
        std::function<void(String&)> edit;
        std::u16string expected;
        const char* label;
    };
    // Removing a unit removes only its first occurrence. A range past the end is cut at the end,
    // truncate past the size pads with a zero unit, and inserting a string into itself at 1 gives
    // "aabb". replace resumes after each inserted text, so "a" becoming "aa" does not loop, and $1
    // in a regex replacement inserts the first group.
    const Case cases[] = {
        { u"4.6.0", [](String& s) { s.remove(Char(u'.')); }, u"46.0", "remove takes the first occurrence only" },
        { u"abc", [](String& s) { s.remove(u'x'); }, u"abc", "remove of a missing unit" },
        { u"abcd", [](String& s) { s.remove(2, nidx); }, u"ab", "remove to the end" },
        { u"abcd", [](String& s) { s.remove(1, 2); }, u"ad", "remove a range" },
        { u"abcd", [](String& s) { s.remove(3, 10); }, u"abc", "remove past the end" },
        { u"abcd", [](String& s) { s.chop(10); }, u"", "chop more than the size" },
        { u"abcd", [](String& s) { s.chop(1); }, u"abc", "chop" },
        { u"abcd", [](String& s) { s.truncate(2); }, u"ab", "truncate" },
        { u"ab", [](String& s) { s.truncate(3); }, std::u16string(u"ab\0", 3), "truncate pads with a zero unit" },
        { u"ad", [](String& s) { s.insert(1, String(u"bc")); }, u"abcd", "insert" },
        { u"ab", [](String& s) { s.insert(2, String(u"c")); }, u"abc", "insert at the end" },
        { u"ab", [](String& s) { s.insert(1, s); }, u"aabb", "insert itself" },
        { u"aXa", [](String& s) { s.replace(String(u"a"), String(u"aa")); }, u"aaXaa",
          "replacement text is not searched again" },
        { u"abab", [](String& s) { s.replace(String(u"ab"), String()); }, u"", "replace by nothing" },
        { u"ab", [](String& s) { s.replace(String(), String(u"x")); }, u"ab", "replace of an empty text" },
        { u"a.b.c", [](String& s) { s.replace(u'.', u'/'); }, u"a/b/c", "replace units" },
        { u"a12b", [](String& s) { s.replace(std::regex("([0-9]+)"), String(u"[$1]")); }, u"a[12]b",
          "regex replace with a group" },
        { u"a\u00E9b", [](String& s) { s.replace(std::regex("b"), String(u"\u00E8")); }, u"a\u00E9\u00E8",
          "regex replace over UTF-8" },
        { u"x1y22", [](String& s) { s.replace(std::wregex(L"[0-9]+"), String(u"#")); }, u"x#y#",
          "wide regex replace" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // original is built unit for unit and s starts as a copy of it, so each edit below begins
        // on a shared buffer.
        const String original = fromUnits(c.initial);
        String s = original;
        c.edit(s);
        EXPECT_EQ(s.constStr(), c.expected);
        // The original must be unchanged, which shows the edit detached s before writing.
        EXPECT_EQ(original.constStr(), c.initial);
    }
}

// Replacing "x" with the same text and removing or replacing an absent unit change nothing, and
// the copy must still point at the original's buffer, so none of these edits detaches when there
// is nothing to write.
TEST(StringEditTests, edits_that_change_nothing_keep_the_buffer_shared)
{
    const String original(u"axb");
    String copy = original;
    copy.replace(String(u"x"), String(u"x"));
    copy.remove(u'q');
    copy.replace(u'q', u'r');
    EXPECT_EQ(copy.constStr().data(), original.constStr().data());
}

// An insert or remove at a position past the size, 4 in "abc" or nidx, must log exactly one
// message containing the failed condition "pos <= size()". It must also leave the string equal to
// the original and still sharing its buffer.
TEST(StringEditTests, positions_beyond_the_size_are_reported_and_change_nothing)
{
    struct Case {
        std::function<void(String&)> edit;
        const char* condition;
        const char* label;
    };
    const Case cases[] = {
        { [](String& s) { s.insert(4, String(u"x")); }, "pos <= size()", "insert" },
        { [](String& s) { s.remove(4, 1); }, "pos <= size()", "remove" },
        { [](String& s) { s.remove(nidx, nidx); }, "pos <= size()", "remove at no index" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh sandbox per row means log.recorder holds only the messages from that row's edit,
        // so the count of one is checked per edit.
        LoggerSandbox log;
        const String original(u"abc");
        String s = original;
        c.edit(s);
        EXPECT_EQ(s, original);
        EXPECT_EQ(s.constStr().data(), original.constStr().data()); // nothing was detached
        ASSERT_EQ(log.recorder.msgs.size(), 1u);
        EXPECT_NE(log.recorder.msgs[0].message.find(c.condition), std::string::npos) << log.recorder.msgs[0].message;
    }
}

// Case mapping can change the length: sharp s upper-cases to the two letters "SS". trimmed strips
// white space at both ends only. simplified also collapses each inner run of white space to a
// single space and treats Unicode spaces as white space, not just ASCII ones.
TEST(StringEditTests, case_and_white_space)
{
    struct Case {
        String result;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { String(u"\u00DF").toUpper(), u"SS", "sharp s upper-cases to two letters" },
        { String(u"\u00C0B").toLower(), u"\u00E0b", "lower case" },
        { String(u"aBc").toUpper(), u"ABC", "upper case" },
        { String(u" \t \n").trimmed(), u"", "only white space" },
        { String(u"\t a b \r\n").trimmed(), u"a b", "trimmed keeps inner blanks" },
        { String(u"ab").trimmed(), u"ab", "nothing to trim" },
        { String(u" a \t\n b ").simplified(), u"a b", "simplified" },
        { String(u"\u00A0x\u2003\u2003y\u0085").simplified(), u"x y", "simplified with Unicode spaces" },
        { String(u"   ").simplified(), u"", "simplified white space only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.constStr(), c.expected);
    }
}
