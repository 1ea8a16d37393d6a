#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "global/types/string.h"

using namespace orva;

// arg fills the placeholders %1 to %9 with its arguments in order. Placeholders above the argument
// count are renumbered down by that count, so with one argument "%1/%2" becomes "x/%1", ready for
// a chained arg call, and "%9" with five arguments becomes "%4".
TEST(StringFormatTests, arg_with_texts)
{
    struct Case {
        String result;
        std::u16string expected;
        const char* label;
    };
    const String a(u"a");
    const String b(u"b");
    // Only a single digit after a percent counts, so "%10" is %1 followed by "0". %0, a trailing
    // percent and a percent before a letter stay as text, and "%%1" keeps one percent and fills
    // the placeholder. Inserted text is not scanned again, so an argument "%1" survives as it is.
    const Case cases[] = {
        { String(u"%1/%2").arg(String(u"3"), String(u"4")), u"3/4", "two placeholders" },
        { String(u"%1/%2").arg(String(u"x")), u"x/%1", "missing argument renumbered" },
        { String(u"%1/%2").arg(String(u"x")).arg(String(u"y")), u"x/y", "chained calls fill in order" },
        { String(u"%2 %1").arg(a, b), u"b a", "out of order" },
        { String(u"%1%1").arg(String(u"z")), u"zz", "repeated placeholder" },
        { String(u"100%").arg(String(u"x")), u"100%", "percent at the end" },
        { String(u"%0").arg(String(u"x")), u"%0", "percent zero is text" },
        { String(u"%x %1").arg(String(u"y")), u"%x y", "percent and a letter is text" },
        { String(u"%%1").arg(String(u"x")), u"%x", "double percent keeps one and fills the placeholder" },
        { String(u"%10").arg(String(u"x")), u"x0", "only single digits count" },
        { String(u"plain").arg(String(u"x")), u"plain", "no placeholder" },
        { String(u"%3").arg(a, b), u"%1", "renumbered by the argument count" },
        { String(u"%9").arg(a, b, a, b, a), u"%4", "five arguments" },
        { String(u"%1 %2 %3 %4 %5").arg(a, b, a, b, String(u"e")), u"a b a b e", "all five" },
        { String(u"%1 %2 %3 %4").arg(a, b, String(u"c"), String(u"d")), u"a b c d", "four arguments" },
        { String(u"%1").arg(String(u"%1")), u"%1", "an argument is not searched again" },
        { String(u"%1").arg(String()), u"", "empty argument" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.constStr(), c.expected);
    }
}

// The numeric overloads write ints and long longs in decimal and doubles without trailing zeros,
// so 1.0 gives "1". The 1e-7 row, labelled below six decimals, gives "0".
TEST(StringFormatTests, arg_with_numbers)
{
    struct Case {
        String result;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { String(u"%1").arg(-5), u"-5", "int" },
        { String(u"%1,%2").arg(1, 2), u"1,2", "two ints" },
        { String(u"%1,%2,%3").arg(1, 2, 3), u"1,2,3", "three ints" },
        { String(u"%1 %2").arg(5000000000LL, -1LL), u"5000000000 -1", "long longs" },
        { String(u"%1").arg(0.1), u"0.1", "double" },
        { String(u"%1").arg(1.0), u"1", "whole double" },
        { String(u"%1").arg(1e-7), u"0", "below six decimals" },
        { String(u"%1|%2").arg(2.5, -0.25), u"2.5|-0.25", "two doubles" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.constStr(), c.expected);
    }
}

// Base 16 gives lower-case hex, other bases fall back to decimal, and a negative int in hex shows
// its 32-bit two's complement, so -1 gives "ffffffff". Doubles are rounded to the given number of
// decimals, then lose trailing zeros and a trailing point but never integer zeros, so 120.0 with 0
// gives "120". A value that rounds to zero from below prints "0" without a sign, and 1e20 prints
// in full.
TEST(StringFormatTests, number_to_text)
{
    struct Case {
        String result;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { String::number(255, 16), u"ff", "hexadecimal" },
        { String::number(255, 8), u"255", "other bases are decimal" },
        { String::number(-1, 16), u"ffffffff", "negative hexadecimal is two's complement" },
        { String::number(-42), u"-42", "negative int" },
        { String::number(-9000000000LL), u"-9000000000", "long long" },
        { String::number(size_t(18446744073709551615ULL)), u"18446744073709551615", "size_t" },
        { String::number(3.14159, 2), u"3.14", "rounded" },
        { String::number(2.50, 2), u"2.5", "trailing zero dropped" },
        { String::number(10.0, 3), u"10", "trailing point dropped" },
        { String::number(100.0, 2), u"100", "integer digits kept" },
        { String::number(-0.4, 0), u"0", "negative zero" },
        { String::number(-0.01, 1), u"0", "negative zero after rounding" },
        { String::number(120.0, 0), u"120", "no decimals keeps trailing integer zeros" },
        { String::number(1e20, 1), u"100000000000000000000", "large value" },
        { String::number(0.5), u"0.5", "default precision" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result.constStr(), c.expected);
    }
}

// toInt accepts leading blanks and a sign but rejects trailing text, a trailing blank, a decimal
// point or a non-ASCII digit. Base 16 allows a 0x prefix, and base 0 takes the base from the
// prefix, so "010" is octal 8. Values outside the int range return 0 with ok false rather than
// wrapping.
TEST(StringFormatTests, to_int)
{
    struct Case {
        std::u16string text;
        int base;
        int expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { u"12", 10, 12, true, "plain" },
        { u" 12", 10, 12, true, "leading blank" },
        { u"12 ", 10, 0, false, "trailing blank" },
        { u"+7", 10, 7, true, "plus sign" },
        { u"-7", 10, -7, true, "minus sign" },
        { u"0x1A", 16, 26, true, "hexadecimal prefix" },
        { u"1a", 16, 26, true, "hexadecimal" },
        { u"010", 0, 8, true, "base from the prefix" },
        { u"", 10, 0, false, "empty" },
        { u"abc", 10, 0, false, "no number" },
        { u"1.5", 10, 0, false, "real number" },
        { u"\u0661", 10, 0, false, "non-ASCII digit" },
        { u"2147483647", 10, 2147483647, true, "largest int" },
        { u"-2147483648", 10, -2147483647 - 1, true, "smallest int" },
        { u"2147483648", 10, 0, false, "two to the 31 does not wrap" },
        { u"4294967296", 10, 0, false, "two to the 32 does not wrap to 0" },
        { u"ffffffff", 16, 0, false, "unsigned range is not an int" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // ok starts as the opposite of the expected flag, so the check below passes only if the
        // parser actually writes ok.
        bool ok = !c.ok;
        EXPECT_EQ(String(c.text.c_str()).toInt(&ok, c.base), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

// toUInt covers the whole 32-bit unsigned range, so "ffffffff" succeeds here although toInt
// rejects it, and a minus sign fails instead of wrapping to a large value.
TEST(StringFormatTests, to_uint)
{
    struct Case {
        std::u16string text;
        int base;
        unsigned int expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { u"4294967295", 10, 4294967295u, true, "largest value" },
        { u"ffffffff", 16, 4294967295u, true, "hexadecimal" },
        { u"E0A1", 16, 0xE0A1, true, "upper-case digits" },
        { u"0x10", 0, 16, true, "base from the prefix" },
        { u"4294967296", 10, 0, false, "beyond 32 bits does not wrap" },
        { u"-1", 10, 0, false, "a negative text does not wrap" },
        { u"12x", 10, 0, false, "trailing text" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = !c.ok;
        EXPECT_EQ(String(c.text.c_str()).toUInt(&ok, c.base), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(StringFormatTests, to_double)
{
    struct Case {
        std::u16string text;
        double expected;
        bool ok;
        const char* label;
    };
    const Case cases[] = {
        { u"1e3", 1000.0, true, "exponent" },
        { u".5", 0.5, true, "leading point" },
        { u"-2.25", -2.25, true, "negative" },
        { u"2.5cm", 2.5, true, "trailing text allowed" },
        { u"3,5", 3.0, true, "comma ends the number" },
        { u" 4", 4.0, true, "leading blank" },
        { u"x", 0.0, false, "no number" },
        { u"", 0.0, false, "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(String(c.text.c_str()).toDouble(&ok), c.expected);
        EXPECT_EQ(ok, c.ok);
        EXPECT_FLOAT_EQ(String(c.text.c_str()).toFloat(), static_cast<float>(c.expected));
    }
}

// Parses through String and AsciiStringView and then checks that the numeric locale name is
// unchanged, so parsing must not leave the process locale switched.
TEST(StringFormatTests, number_parsing_leaves_the_process_locale_alone)
{
    // The name is copied into a std::string because the text that setlocale returns may be
    // overwritten by later calls.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    EXPECT_DOUBLE_EQ(String(u"1.5").toDouble(), 1.5);
    EXPECT_EQ(String(u"15").toInt(), 15);
    EXPECT_EQ(AsciiStringView("2.5").toDouble(), 2.5);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

// Markup characters become entities while the apostrophe stays. Control characters are dropped
// except tab, line feed and carriage return, and DEL and surrogate units pass through. The static
// and member forms must agree, and the single-unit form returns empty text for a dropped unit.
TEST(StringFormatTests, xml_escaping)
{
    struct Case {
        std::u16string text;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { u"a<b & \"c\">", u"a&lt;b &amp; &quot;c&quot;&gt;", "markup characters" },
        { u"it's", u"it's", "apostrophe stays" },
        { u"a\x01" "b", u"ab", "control character dropped" },
        { u"a\tb\nc\rd", u"a\tb\nc\rd", "tab, line feed and carriage return stay" },
        { u"\x7F\xD83D\xDE00", u"\x7F\xD83D\xDE00", "DEL and surrogates stay" },
        { u"", u"", "empty" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const String s(c.text.c_str());
        EXPECT_EQ(String::toXmlEscaped(s).constStr(), c.expected);
        EXPECT_EQ(s.toXmlEscaped().constStr(), c.expected);
    }
    EXPECT_EQ(String::toXmlEscaped(u'&'), u"&amp;");
    EXPECT_EQ(String::toXmlEscaped(char16_t(0x1F)), u"");
}

// Only decimal references &#N; are decoded, every occurrence, and a code point above 16 bits
// becomes a surrogate pair. Hexadecimal and named references, a reference with no digits, a value
// past the last code point and a number too large for 32 bits all stay as written.
TEST(StringFormatTests, decode_xml_entities)
{
    struct Case {
        std::u16string text;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { u"A&#66;D&#66;", u"ABDB", "every occurrence" },
        { u"&#x42;", u"&#x42;", "hexadecimal reference stays" },
        { u"&amp;", u"&amp;", "named entity stays" },
        { u"&#128512;", u"\xD83D\xDE00", "beyond 16 bits gives a surrogate pair" },
        { u"&#233;t&#233;", u"\u00E9t\u00E9", "non-ASCII result" },
        { u"&#1114112;", u"&#1114112;", "beyond the last code point stays" },
        { u"&#99999999999999999999;", u"&#99999999999999999999;", "number beyond 32 bits stays" },
        { u"&#;", u"&#;", "no digits" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(String::decodeXmlEntities(String(c.text.c_str())).constStr(), c.expected);
    }
}
