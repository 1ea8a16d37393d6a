/*
 * Tests conversions between 8-, 16- and 32-bit Unicode text, UTF-8 validation and repair, and
 * detection of an XML document's encoding from its first bytes. Conversions append to the target
 * and stop at the first bad input, keeping what came before it. Each failed conversion must log
 * exactly one error, which loggedError reads from a LoggerSandbox.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/types/bytearray.h"
#include "global/types/utfcodec.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

namespace {
// The one error line a conversion logged, or "" when it logged nothing.
std::string loggedError(const LoggerSandbox& log)
{
    // No message means success; otherwise exactly one error-level message is expected and its text
    // is returned.
    if (log.recorder.msgs.empty()) {
        return std::string();
    }
    EXPECT_EQ(log.recorder.msgs.size(), 1u);
    EXPECT_EQ(log.recorder.msgs[0].type, ivra::logger::Logger::ERRR);
    return log.recorder.msgs[0].message;
}
}

TEST(UtfCodecTests, utf8to16)
{
    struct Case {
        std::string src;
        std::u16string initial;
        std::u16string expected;
        std::string error;
        const char* label;
    };
    // Input ending inside a sequence gives Not enough space, and a malformed sequence gives
    // Invalid UTF-8. A well-formed sequence for a surrogate or for a value above U+10FFFF gives
    // Invalid code point.
    const Case cases[] = {
        { "abc", u"", u"abc", "", "ASCII" },
        { "\xC3\xA9", u"", u"\u00E9", "", "two-byte sequence" },
        { "\xF0\x9F\x98\x80", u"", u"\xD83D\xDE00", "", "four bytes become a surrogate pair" },
        { "y", u"x", u"xy", "", "appends to what the target holds" },
        { "", u"x", u"x", "", "empty input" },
        { "a\xC3", u"", u"a", "Not enough space", "sequence cut off by the end" },
        { "a\xFF" "b", u"", u"a", "Invalid UTF-8", "bad lead byte" },
        { "\xC0\x80", u"", u"", "Invalid UTF-8", "overlong form" },
        { "\xED\xA0\x80", u"", u"", "Invalid code point", "encoded surrogate" },
        { "\xF4\x90\x80\x80", u"", u"", "Invalid code point", "above U+10FFFF" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox log;
        std::u16string dst = c.initial;
        UtfCodec::utf8to16(c.src, dst);
        EXPECT_EQ(dst, c.expected);
        EXPECT_EQ(loggedError(log), c.error);
        // The tag is read only when an error was logged, since msgs[0] exists only then.
        if (!c.error.empty()) {
            EXPECT_EQ(log.recorder.msgs[0].tag, "UtfCodec::utf8to16");
        }
    }
}

TEST(UtfCodecTests, utf16to8)
{
    struct Case {
        std::u16string src;
        std::string expected;
        std::string error;
        const char* label;
    };
    // A surrogate that is not a high one directly followed by a low one is Invalid UTF-16. Output
    // stops there, so the letter after the lone high surrogate is lost too.
    const Case cases[] = {
        { u"abc", "abc", "", "ASCII" },
        { u"\u00E9", "\xC3\xA9", "", "two bytes" },
        { u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "", "surrogate pair joined" },
        { u"\xD800\x0041", "", "Invalid UTF-16", "high surrogate followed by a letter" },
        { u"\x0041\xDC00", "A", "Invalid UTF-16", "lone low surrogate" },
        { u"A\xD800", "A", "Invalid UTF-16", "high surrogate at the end" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox log;
        std::string dst;
        UtfCodec::utf16to8(c.src, dst);
        EXPECT_EQ(dst, c.expected);
        EXPECT_EQ(loggedError(log), c.error);
    }
}

TEST(UtfCodecTests, utf32)
{
    {
        LoggerSandbox log;
        std::string dst;
        // UTF-32 conversion stops at the first value that is out of range or a surrogate.
        UtfCodec::utf32to8(std::u32string { 0x41, 0x110000, 0x42 }, dst);
        EXPECT_EQ(dst, "A");
        EXPECT_EQ(loggedError(log), "Invalid code point");
    }
    {
        LoggerSandbox log;
        std::string dst;
        UtfCodec::utf32to8(std::u32string { 0x41, 0xDC00 }, dst);
        EXPECT_EQ(dst, "A");
        EXPECT_EQ(loggedError(log), "Invalid code point");
    }
    {
        LoggerSandbox log;
        std::u32string dst = U"x";
        UtfCodec::utf8to32("a\xF0\x9F\x98\x80", dst);
        EXPECT_EQ(dst, U"xa\U0001F600");
        // The second call appends b to the earlier result before stopping at the bad byte, so the
        // sandbox sees a single error.
        UtfCodec::utf8to32("b\xFF", dst);
        EXPECT_EQ(dst, U"xa\U0001F600b");
        EXPECT_EQ(loggedError(log), "Invalid UTF-8");
    }
}

TEST(UtfCodecTests, validation_and_repair)
{
    EXPECT_TRUE(UtfCodec::isValidUtf8(""));
    EXPECT_TRUE(UtfCodec::isValidUtf8("a\xC3\xA9"));
    EXPECT_FALSE(UtfCodec::isValidUtf8("\xC0\x80"));
    EXPECT_FALSE(UtfCodec::isValidUtf8("a\xC3"));

    std::string dst = "<";
    // replaceInvalid also appends, writing a replacement sequence where the bad byte was and
    // copying valid input unchanged.
    UtfCodec::replaceInvalid("a\xFF" "b", dst);
    EXPECT_EQ(dst, "<a\xEF\xBF\xBD" "b");

    dst.clear();
    UtfCodec::replaceInvalid("ok\xC3\xA9", dst);
    EXPECT_EQ(dst, "ok\xC3\xA9");
}

TEST(UtfCodecTests, xml_encoding)
{
    using E = UtfCodec::Encoding;
    struct Case {
        std::string bytes;
        E expected;
        const char* label;
    };
    // Detection looks at the first three bytes: a byte-order mark, or where zero bytes sit around
    // <. Two leading zeros, or fewer than three bytes, give Unknown.
    const Case cases[] = {
        { "<?x", E::Utf8, "plain UTF-8" },
        { "\xEF\xBB\xBF<", E::Utf8, "UTF-8 byte-order mark" },
        { std::string("<\0?", 3), E::Utf16LE, "little-endian pattern" },
        { std::string("\0<\0", 3), E::Utf16BE, "big-endian pattern" },
        { "\xFF\xFE<", E::Utf16LE, "little-endian mark" },
        { std::string("\xFE\xFF\0", 3), E::Utf16BE, "big-endian mark" },
        { std::string("\0\0<", 3), E::Unknown, "two zero bytes" },
        { "<?", E::Unknown, "two bytes only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UtfCodec::xmlEncoding(ByteArray(c.bytes.data(), c.bytes.size())), c.expected);
        // Raw data that the ByteArray does not own must be detected the same as a copied buffer.
        EXPECT_EQ(UtfCodec::xmlEncoding(ByteArray::fromRawData(c.bytes.data(), c.bytes.size())), c.expected);
    }
}
