/*
 * Tests the character helpers on single UTF-16 code units: classification, digit values, ASCII
 * conversion and case mapping in Char, byte-wise case mapping in AsciiChar, and search, comparison
 * and number parsing in AsciiStringView. Number parsing is checked to stop at the end of the view
 * even when the buffer goes on. An out-of-range read is checked to be reported through the logger,
 * which LoggerSandbox captures.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/types/char.h"
#include "global/types/string.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

TEST(CharTests, classification)
{
    struct Case {
        char16_t c;
        bool letter;
        bool space;
        bool digit;
        const char* label;
    };
    // Letters and spaces are recognised beyond ASCII, while isDigit accepts only '0' to '9'; a
    // lone surrogate is only half of a character and counts as neither letter, space nor digit.
    const Case cases[] = {
        { u'a', true, false, false, "ASCII lower letter" },
        { u'Z', true, false, false, "ASCII upper letter" },
        { u'_', false, false, false, "underscore" },
        { u'5', false, false, true, "ASCII digit" },
        { 0x00E9, true, false, false, "e acute" },
        { 0x0663, false, false, false, "Arabic-Indic digit is no digit" },
        { u' ', false, true, false, "space" },
        { u'\t', false, true, false, "tab" },
        { 0x0B, false, true, false, "vertical tab" },
        { u'\r', false, true, false, "carriage return" },
        { 0x1C, false, false, false, "file separator is no space" },
        { 0x85, false, true, false, "next line" },
        { 0xA0, false, true, false, "no-break space" },
        { 0x2003, false, true, false, "em space" },
        { 0xD83D, false, false, false, "high surrogate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Char::isLetter(c.c), c.letter);
        EXPECT_EQ(Char::isSpace(c.c), c.space);
        EXPECT_EQ(Char::isDigit(c.c), c.digit);
    }
}

TEST(CharTests, digit_value_and_punctuation)
{
    EXPECT_EQ(Char(u'0').digitValue(), 0);
    EXPECT_EQ(Char(u'9').digitValue(), 9);
    EXPECT_EQ(Char(u'x').digitValue(), -1);
    // digitValue agrees with isDigit: the Arabic-Indic digit gives -1, the same as a letter.
    EXPECT_EQ(Char(char16_t(0x0663)).digitValue(), -1);

    EXPECT_TRUE(Char::isPunct(u'!'));
    EXPECT_TRUE(Char::isPunct(char16_t(0x00BF))); // inverted question mark
    EXPECT_FALSE(Char::isPunct(u'a'));
}

TEST(CharTests, to_ascii)
{
    struct Case {
        char16_t c;
        char expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { u'a', 'a', true, "letter" },
        { 0x7F, 0x7F, true, "DEL is the last ASCII value" },
        { 0x80, '?', false, "first non-ASCII value" },
        { 0x20AC, '?', false, "euro sign" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ok starts at the opposite of the expected value, so the check proves that toAscii sets
        // it in both directions.
        bool ok = !c.ok;
        EXPECT_EQ(Char::toAscii(c.c, &ok), c.expected);
        EXPECT_EQ(ok, c.ok);
        // Without the flag, non-ASCII input gives the same replacement '?'.
        EXPECT_EQ(Char::toAscii(c.c), c.expected);
        EXPECT_EQ(Char::isAscii(c.c), c.ok);
    }
}

TEST(CharTests, case_mapping)
{
    struct Case {
        char16_t c;
        char16_t lower;
        char16_t upper;
        const char* label;
    };
    // Mapping works on one code unit, so sharp s, whose upper case "SS" needs two letters, and
    // lone surrogates map to themselves.
    const Case cases[] = {
        { u'a', u'a', u'A', "ASCII" },
        { 0x00E9, 0x00E9, 0x00C9, "e acute" },
        { 0x00C0, 0x00E0, 0x00C0, "A grave" },
        { 0x00DF, 0x00DF, 0x00DF, "sharp s has no single-unit upper case" },
        { 0xD83D, 0xD83D, 0xD83D, "high surrogate" },
        { 0xDE00, 0xDE00, 0xDE00, "low surrogate" },
        { u'1', u'1', u'1', "digit" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Char::toLower(c.c), c.lower);
        EXPECT_EQ(Char::toUpper(c.c), c.upper);
    }
}

TEST(CharTests, ascii_char_case_mapping)
{
    EXPECT_EQ(AsciiChar::toLower('A'), 'a');
    EXPECT_EQ(AsciiChar::toLower('z'), 'z');
    EXPECT_EQ(AsciiChar::toUpper('q'), 'Q');
    EXPECT_EQ(AsciiChar::toUpper('1'), '1');
    // A byte above 0x7F goes to the C library as unsigned and comes back unchanged.
    EXPECT_EQ(AsciiChar::toLower('\xC9'), '\xC9');
    EXPECT_EQ(AsciiChar::toUpper('\xE9'), '\xE9');
}

TEST(AsciiStringViewTests, search_and_compare)
{
    const AsciiStringView v("hello");
    EXPECT_EQ(v.size(), 5u);
    // indexOf returns the first match, and nidx when there is none, also for an empty view.
    EXPECT_EQ(v.indexOf('l'), 2u);
    EXPECT_EQ(v.indexOf('x'), nidx);
    EXPECT_TRUE(v.contains('o'));
    EXPECT_FALSE(AsciiStringView().contains('a'));
    EXPECT_EQ(AsciiStringView().indexOf('a'), nidx);
    EXPECT_EQ(v.at(1), 'e');

    // Comparing with nullptr is true for both an empty view and a view without data, so it tests
    // for emptiness, not for the pointer.
    EXPECT_TRUE(AsciiStringView() == nullptr);
    EXPECT_TRUE(AsciiStringView("") == nullptr);
    EXPECT_FALSE(v == nullptr);
    EXPECT_TRUE(v == "hello");
    EXPECT_FALSE(AsciiStringView("ab") == "abc");
    // Comparison with a C text uses the view's own length: a two-byte view of "abc" equals only
    // "ab".
    EXPECT_FALSE(AsciiStringView("abc", 2) == "abc");
    EXPECT_TRUE(AsciiStringView("abc", 2) == "ab");
}

TEST(AsciiStringViewTests, at_out_of_range_is_reported)
{
    LoggerSandbox log;
    const AsciiStringView v("ab");
    // An out-of-range at() returns a default AsciiChar after reporting the failed check.
    EXPECT_EQ(v.at(2), AsciiChar());
    ASSERT_EQ(log.recorder.msgs.size(), 1u);
    const std::string& m = log.recorder.msgs[0].message;
    // The report must begin with the fixed assertion prefix and contain the source path of the
    // string types.
    EXPECT_EQ(m.rfind("ASSERT FAILED:    i < size()    ", 0), 0u) << m;
    EXPECT_NE(m.find("src/framework/global/types/string"), std::string::npos) << m;
}

TEST(AsciiStringViewTests, to_int)
{
    struct Case {
        AsciiStringView text;
        int base;
        int expected;
        bool ok;
        const char* label;
    };
    // toInt accepts leading blanks, a sign and, in base 16, a 0x prefix, but trailing text fails
    // the whole parse, returning 0 and clearing ok. Values beyond int fail rather than wrap:
    // 2147483648 is one past the largest int, 4294967296 would become 0 if cut to 32 bits, and
    // twenty nines overflow even 64 bits. Base 1 is rejected.
    const Case cases[] = {
        { "42", 10, 42, true, "plain" },
        { "42x", 10, 0, false, "trailing text" },
        { " -7", 10, -7, true, "leading blank and sign" },
        { "ff", 16, 255, true, "hexadecimal" },
        { "0x1A", 16, 26, true, "hexadecimal with prefix" },
        { "", 10, 0, false, "empty" },
        { AsciiStringView(), 10, 0, false, "no data" },
        { "-", 10, 0, false, "sign alone" },
        { "2147483647", 10, 2147483647, true, "largest int" },
        { "-2147483648", 10, -2147483647 - 1, true, "smallest int" },
        { "2147483648", 10, 0, false, "just above the int range" },
        { "4294967296", 10, 0, false, "two to the 32 does not wrap to 0" },
        { "99999999999999999999", 10, 0, false, "beyond 64 bits" },
        { "12", 1, 0, false, "invalid base" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = !c.ok;
        EXPECT_EQ(c.text.toInt(&ok, c.base), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(AsciiStringViewTests, numbers_never_read_past_the_view)
{
    // A view of the first two bytes of "123": the third byte is not the view's.
    const char text[] = "123";
    const AsciiStringView v(text, 2);
    bool ok = false;
    // Only "12" is parsed; reading on to the '3' would give 123.
    EXPECT_EQ(v.toInt(&ok), 12);
    EXPECT_TRUE(ok);

    const char real[] = { '2', '.', '5', '9' };
    // The view of "2.5" ends before the '9', which would otherwise make the result 2.59.
    EXPECT_DOUBLE_EQ(AsciiStringView(real, 3).toDouble(&ok), 2.5);
    EXPECT_TRUE(ok);

    // A NUL inside the view ends the text, as the terminator of a C text would.
    const char withNul[] = { '7', '\0', '9' };
    EXPECT_EQ(AsciiStringView(withNul, 3).toInt(&ok), 7);
    EXPECT_TRUE(ok);
}

TEST(AsciiStringViewTests, to_double)
{
    struct Case {
        AsciiStringView text;
        double expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { "2.5", 2.5, true, "plain" },
        { "2,5", 2.0, true, "comma ends the number" },
        { "1.5px", 1.5, true, "trailing text is allowed" },
        { "-1e2", -100.0, true, "exponent" },
        { "abc", 0.0, false, "no number" },
        { "", 0.0, false, "empty" },
        { AsciiStringView(), 0.0, false, "no data" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(c.text.toDouble(&ok), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}
