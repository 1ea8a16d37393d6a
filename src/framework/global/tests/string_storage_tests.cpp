/*
 * Tests how String stores and converts text. Every way of building empty text, including from null
 * pointers, yields a usable empty buffer, and copies share one buffer until a changing call
 * detaches the copy being changed. Out-of-range access and malformed input are reported through
 * the logger and caught here with LoggerSandbox. The conversions cover UTF-8, UTF-16 bytes, UCS-4,
 * ASCII, wide strings and QString, and a bad sequence stops the conversion at that point.
 * sharesBuffer and bytes are helpers that look at the raw storage.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <unordered_set>

#include <QString>

#include "global/log.h"
#include "global/types/string.h"

#include "log_testsupport.h"

using namespace orva;
using ivra::logger::testing::LoggerSandbox;

namespace {
// Two Strings share storage when their constStr data pointers are equal, so this shows whether an
// operation detached.
bool sharesBuffer(const String& a, const String& b)
{
    return a.constStr().data() == b.constStr().data();
}

// Copies exactly size() bytes, so embedded zero bytes are kept and the zero byte stored after the
// data is left out.
std::string bytes(const ByteArray& ba)
{
    return std::string(ba.constChar(), ba.size());
}
}

// Null pointers and null QStrings are accepted by each constructor and factory listed, and each
// one gives empty text whose constStr compares equal to an empty UTF-16 string.
TEST(StringStorageTests, empty_strings_have_a_buffer)
{
    struct Case {
        String s;
        const char* label;
    };
    const Case cases[] = {
        { String(), "default" },
        { String(static_cast<const char16_t*>(nullptr)), "null UTF-16 pointer" },
        { String(static_cast<const Char*>(nullptr), 3), "null Char pointer" },
        { String::fromUtf8(static_cast<const char*>(nullptr)), "UTF-8 of a null pointer" },
        { String::fromAscii(nullptr), "ASCII of a null pointer" },
        { String::fromQString(QString()), "null QString" },
        { String(QString()), "null QString through the constructor" },
        { String::fromUcs4(nullptr), "UCS-4 of a null pointer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(c.s.empty());
        EXPECT_EQ(c.s.size(), 0u);
        EXPECT_EQ(c.s.constStr(), u"");
    }
}

TEST(StringStorageTests, copies_share_until_one_changes)
{
    String a(u"abc");
    String b = a;
    String c = b;
    EXPECT_TRUE(sharesBuffer(a, b));

    b.append(u'd');
    EXPECT_EQ(a, u"abc");
    EXPECT_EQ(b, u"abcd");
    EXPECT_EQ(c, a);
    EXPECT_TRUE(sharesBuffer(a, c));
    EXPECT_FALSE(sharesBuffer(a, b));

    // Every changing operation detaches first.
    struct Case {
        std::function<void(String&)> change;
        const char* label;
    };
    // Each change below is applied to a copy that shares the original's buffer, and the original
    // must keep "abc" while the copy ends up different.
    const Case cases[] = {
        { [](String& s) { s[0] = u'X'; }, "writable index" },
        { [](String& s) { s.mutStr()->push_back(u'X'); }, "mutStr" },
        { [](String& s) { s.clear(); }, "clear" },
        { [](String& s) { s.reserve(100); s.append(u'X'); }, "reserve" },
        { [](String& s) { s = u"other"; }, "assignment of UTF-16 text" },
        { [](String& s) { s += u"X"; }, "appending UTF-16 text" },
        { [](String& s) { s.prepend(u'X'); }, "prepend" },
        { [](String& s) { s.insert(1, String(u"X")); }, "insert" },
        { [](String& s) { s.remove(u'b'); }, "remove" },
        { [](String& s) { s.chop(1); }, "chop" },
        { [](String& s) { s.truncate(1); }, "truncate" },
        { [](String& s) { s.replace(String(u"b"), String(u"X")); }, "replace" },
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.label);
        const String original(u"abc");
        String copy = original;
        cs.change(copy);
        EXPECT_EQ(original, u"abc");
        EXPECT_NE(copy, u"abc");
    }

    // An unshared buffer is changed in place.
    String own(u"xyz");
    // The pointer is taken before the write, so a detach on the write would show up as a different
    // address.
    const char16_t* before = own.constStr().data();
    own[0] = u'Q';
    EXPECT_EQ(own.constStr().data(), before);
}

// Four threads each copy the same const String 200 times and append to their own copy, so copying
// and detaching run concurrently on one shared buffer. The shared text must stay unchanged, and
// each thread writes only results[t], ending with its digit appended.
TEST(StringStorageTests, copies_on_other_threads)
{
    const String shared(u"shared text");
    std::vector<std::thread> threads;
    std::vector<String> results(4);
    for (size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&shared, &results, t]() {
            for (int i = 0; i < 200; ++i) {
                String s = shared;
                s.append(Char(char16_t(u'0' + t)));
                results[t] = s;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(shared, u"shared text");
    EXPECT_EQ(results[2], u"shared text2");
}

// A pointer with a count keeps embedded zero units, while nidx as the count stops at the first
// zero unit, giving "a".
TEST(StringStorageTests, construction_from_units)
{
    const Char units[] = { u'a', u'\0', u'b' };
    EXPECT_EQ(String(units, 3).size(), 3u);
    EXPECT_EQ(String(units, 3).at(2), u'b');
    EXPECT_EQ(String(units, nidx), u"a");
    EXPECT_EQ(String(Char(u'z')), u"z");
}

// An in-range at logs nothing. Past the end, at returns a default Char and logs one assertion
// message that starts with the failed condition and names the source file.
TEST(StringStorageTests, at_out_of_range_is_reported)
{
    LoggerSandbox log;
    const String s(u"abc");
    EXPECT_EQ(s.at(2), u'c');
    EXPECT_TRUE(log.recorder.msgs.empty());

    EXPECT_EQ(s.at(3), Char());
    ASSERT_EQ(log.recorder.msgs.size(), 1u);
    const std::string& m = log.recorder.msgs[0].message;
    EXPECT_EQ(m.rfind("ASSERT FAILED:    i < size()    ", 0), 0u) << m;
    EXPECT_NE(m.find("src/framework/global/types/string"), std::string::npos) << m;
}

// A null char pointer is unequal even to empty text, while "" equals it. Against ASCII text, a
// non-ASCII unit compares equal to '?', the same substitute toAscii writes.
TEST(StringStorageTests, equality)
{
    const String abc(u"abc");
    const String eAcute(u"\u00E9");
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == "ab");
    EXPECT_FALSE(abc == static_cast<const char*>(nullptr));
    EXPECT_FALSE(String() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(String() == "");
    EXPECT_TRUE(eAcute == "?");
    EXPECT_TRUE(eAcute == AsciiStringView("?"));
    EXPECT_FALSE(eAcute == AsciiStringView("e"));
    EXPECT_TRUE(abc == AsciiStringView("abc"));
    EXPECT_TRUE(abc == u"abc");
    EXPECT_FALSE(abc == u"abd");
    EXPECT_TRUE(abc == String(u"abc"));
    EXPECT_TRUE(abc != String(u"ab"));
}

// Comparing with a narrow string that holds a non-ASCII byte returns false and logs one message
// naming the per-byte ASCII check.
TEST(StringStorageTests, equality_with_non_ascii_bytes_is_reported)
{
    LoggerSandbox log;
    EXPECT_FALSE(String(u"\u00E9") == "\xC3");
    ASSERT_EQ(log.recorder.msgs.size(), 1u);
    EXPECT_NE(log.recorder.msgs[0].message.find("Char::isAscii(v.at(i))"), std::string::npos);
}

// Ordering goes unit by unit with a shorter prefix first, so std::map sorts by it, and
// std::unordered_set needs std::hash for String and collapses the duplicate "x".
TEST(StringStorageTests, ordering_and_hashing)
{
    EXPECT_LT(String(u"a"), String(u"b"));
    EXPECT_LT(String(u"ab"), String(u"abc"));
    EXPECT_FALSE(String(u"abc") < String(u"abc"));
    // Units compare unsigned: U+FFFF after 'a'.
    EXPECT_LT(String(u"a"), String(u"\xFFFF"));

    std::map<String, int> ordered { { String(u"b"), 2 }, { String(u"a"), 1 } };
    EXPECT_EQ(ordered.begin()->second, 1);

    std::unordered_set<String> set { String(u"x"), String(u"y"), String(u"x") };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(String(u"y")));
}

// append and prepend return the String so calls chain, and appending a string to itself doubles
// it. operator+ builds a new String and leaves both operands unchanged.
TEST(StringStorageTests, appending)
{
    String s(u"b");
    s.append(u'c').prepend(u'a');
    EXPECT_EQ(s, u"abc");
    s.append(s);
    EXPECT_EQ(s, u"abcabc");
    s.prepend(String(u">"));
    s += u"<";
    EXPECT_EQ(s, u">abcabc<");

    const String x(u"x");
    const String y = x + String(u"y");
    EXPECT_EQ(x, u"x");
    EXPECT_EQ(y, u"xy");
}

// Each row is decoded through four entry points: C string, string_view, ByteArray and
// fromStdString. Decoding keeps what came before the first invalid or truncated sequence and stops
// there, and a row with an error expects four messages, the first being the error text.
TEST(StringStorageTests, utf8_conversions)
{
    struct Case {
        std::string utf8;
        std::u16string expected;
        std::string error;
        const char* label;
    };
    const Case cases[] = {
        { "abc", u"abc", "", "ASCII" },
        { "\xF0\x9F\x98\x80", u"\xD83D\xDE00", "", "four-byte sequence gives two units" },
        { "ab\xFF" "cd", u"ab", "Invalid UTF-8", "stops at the bad byte" },
        { "x\xE2\x82", u"x", "Not enough space", "cut-off sequence" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoggerSandbox log;
        EXPECT_EQ(String::fromUtf8(c.utf8.c_str()).constStr(), c.expected);
        EXPECT_EQ(String::fromUtf8(std::string_view(c.utf8)).constStr(), c.expected);
        EXPECT_EQ(String::fromUtf8(ByteArray(c.utf8.data(), c.utf8.size())).constStr(), c.expected);
        EXPECT_EQ(String::fromStdString(c.utf8).constStr(), c.expected);
        if (c.error.empty()) {
            EXPECT_TRUE(log.recorder.msgs.empty());
        } else {
            ASSERT_EQ(log.recorder.msgs.size(), 4u);
            EXPECT_EQ(log.recorder.msgs[0].message, c.error);
        }
    }

    // toUtf8 gives two bytes for é and keeps a zero byte after them in the vector, outside size.
    const ByteArray e = String(u"\u00E9").toUtf8();
    EXPECT_EQ(e.size(), 2u);
    EXPECT_EQ(e.constVData().back(), 0);
    EXPECT_EQ(String(u"h\u00E9").toStdString(), "h\xC3\xA9");
    EXPECT_EQ(String(u"abc").toStdU16String(), u"abc");
}

// A lone high surrogate ends UTF-8 output: only the units before it are encoded, and with two
// conversions two messages are expected.
TEST(StringStorageTests, lone_surrogate_stops_utf8_output)
{
    LoggerSandbox log;
    const String s(u"ab\xD800" "cd");
    EXPECT_EQ(bytes(s.toUtf8()), "ab");
    EXPECT_EQ(s.toStdString(), "ab");
    ASSERT_EQ(log.recorder.msgs.size(), 2u);
    EXPECT_EQ(log.recorder.msgs[0].message, "Invalid UTF-16");
}

// A leading byte order mark is skipped only when it matches the requested byte order, and a
// mismatched mark is read as an ordinary unit. An odd trailing byte is dropped, and a lone
// surrogate is kept as a unit.
TEST(StringStorageTests, utf16_bytes)
{
    struct Case {
        std::string bytes;
        bool littleEndian;
        std::u16string expected;
        const char* label;
    };
    const Case cases[] = {
        { std::string("\xFF\xFE\x41\x00\x42", 5), true, u"A", "mark skipped, odd last byte dropped" },
        { std::string("\x41\x00\x42\x00", 4), true, u"AB", "no mark" },
        { std::string("\xFF\xFE\x00\x41", 4), false, u"\xFFFE" "A", "little-endian mark read as big-endian" },
        { std::string("\xFE\xFF\x00\x41", 4), false, u"A", "big-endian mark skipped" },
        { std::string("\x3D\xD8", 2), true, u"\xD83D", "lone surrogate kept" },
        { std::string("A", 1), true, u"", "one byte" },
        { std::string(), false, u"", "no bytes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ByteArray ba(c.bytes.data(), c.bytes.size());
        const String s = c.littleEndian ? String::fromUtf16LE(ba) : String::fromUtf16BE(ba);
        EXPECT_EQ(s.constStr(), c.expected);
    }
}

// A code point above 16 bits becomes two units, and toStdU32String joins the pair back into one.
// nidx stops at the first zero, while an explicit count keeps it. A value past the last code point
// gives empty text, and a surrogate stops conversion after "x", each logging a message.
TEST(StringStorageTests, ucs4)
{
    EXPECT_EQ(String::fromUcs4(U'\U0001F600').size(), 2u);
    EXPECT_EQ(String::fromUcs4(U'\U0001F600').constStr(), u"\xD83D\xDE00");
    const char32_t text[] = { U'a', U'\u00E9', 0, U'b' };
    EXPECT_EQ(String::fromUcs4(text, nidx), u"a\u00E9");
    EXPECT_EQ(String::fromUcs4(text, 4).size(), 4u);
    EXPECT_EQ(String(u"a\xD83D\xDE00").toStdU32String(), U"a\U0001F600");

    LoggerSandbox log;
    EXPECT_TRUE(String::fromUcs4(char32_t(0x110000)).empty());
    const char32_t withSurrogate[] = { U'x', 0xD800, U'y' };
    EXPECT_EQ(String::fromUcs4(withSurrogate, 3), u"x");
    ASSERT_EQ(log.recorder.msgs.size(), 2u);
    EXPECT_EQ(log.recorder.msgs[0].message, "Invalid code point");
}

// fromAscii with a count keeps embedded zeros. toAscii writes '?' for each non-ASCII unit and sets
// ok false, gives an empty array with ok true for empty text, and keeps a zero byte after the
// data.
TEST(StringStorageTests, ascii)
{
    EXPECT_EQ(String::fromAscii("abc"), u"abc");
    EXPECT_EQ(String::fromAscii("abc", 2), u"ab");
    EXPECT_EQ(String::fromAscii("a\0b", 3).size(), 3u);

    bool ok = false;
    ByteArray ba = String(u"a\u00E9").toAscii(&ok);
    EXPECT_EQ(bytes(ba), "a?");
    EXPECT_FALSE(ok);
    EXPECT_EQ(ba.constVData().back(), 0);

    ba = String().toAscii(&ok);
    EXPECT_TRUE(ba.empty());
    EXPECT_TRUE(ok);

    EXPECT_EQ(bytes(String(u"\u00E9z").toAscii()), "?z");
}

// toStdWString copies units one for one, so a surrogate pair stays as two wide characters even
// when wchar_t could hold the whole code point, and fromStdWString gives them back unchanged.
TEST(StringStorageTests, wide_strings)
{
    const std::wstring w = String(u"a\xD83D\xDE00").toStdWString();
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], wchar_t(0xD83D));
    EXPECT_EQ(w[2], wchar_t(0xDE00));

    EXPECT_EQ(String::fromStdWString(L"abc"), u"abc");
    // Surrogate units carried in a wide string (from toStdWString) come back as they were.
    EXPECT_EQ(String::fromStdWString(w).constStr(), u"a\xD83D\xDE00");
}

// A wide character above 16 bits is split into a surrogate pair, and one past the last code point
// becomes the replacement character U+FFFD.
TEST(StringStorageTests, wide_character_above_the_bmp_becomes_a_surrogate_pair)
{
    // Not the low 16 bits (0xF600): that would turn a smiley into a private-use unit.
    EXPECT_EQ(String::fromStdWString(std::wstring(1, wchar_t(0x1F600))).constStr(), u"\xD83D\xDE00");
    EXPECT_EQ(String::fromStdWString(std::wstring(1, wchar_t(0x110000))).constStr(), u"\xFFFD");
}

// QString conversions copy units one for one in both directions, keeping a leading byte order mark
// and a lone surrogate, which UTF-8 output would stop at.
TEST(StringStorageTests, qt_strings_are_copied_unit_for_unit)
{
    const std::u16string units = u"\xFEFF" "a\xD800\u00E9";
    const String s(units.c_str());
    const QString q = s.toQString();
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q.at(0).unicode(), 0xFEFF);
    EXPECT_EQ(q.at(2).unicode(), 0xD800);
    EXPECT_EQ(String::fromQString(q).constStr(), units);
    EXPECT_EQ(String(QString("xy")), u"xy");
}

// Streaming writes UTF-8 and stops at the first zero unit, so the "b" after it is dropped, and the
// logger's stream operator produces the same text.
TEST(StringStorageTests, stream_writes_utf8_up_to_the_first_nul)
{
    const Char units[] = { u'a', u'\u00E9', u'\0', u'b' };
    const String s(units, 4);

    std::ostringstream os;
    os << s;
    EXPECT_EQ(os.str(), "a\xC3\xA9");

    LoggerSandbox log;
    LOG_INFO() << "[" << s << "]";
    ASSERT_EQ(log.recorder.msgs.size(), 1u);
    EXPECT_EQ(log.recorder.msgs[0].message, "[a\xC3\xA9]");
}

// mutStr detaches before handing out the buffer, so writing through m.s changes s while the copy
// keeps "ab". owner points back at the String that was detached.
TEST(StringStorageTests, mut_str_gives_the_buffer_and_its_owner)
{
    String s(u"ab");
    String copy = s;
    String::Mutator m = s.mutStr();
    EXPECT_EQ(m.owner, &s);
    m.s.push_back(u'c');
    EXPECT_EQ(s, u"abc");
    EXPECT_EQ(copy, u"ab");
}

// 5000 repeats of a five-unit chunk must give 25000 units, and converting back must give identical
// bytes plus one zero byte stored after them.
TEST(StringStorageTests, mixed_text_round_trips_through_utf8)
{
    // Every width of UTF-8 sequence, many times over: the targets are sized in advance
    // from the text, so a miscount would show as lost or extra bytes here.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "a\xC3\xA9\xE6\xA5\xBD\xF0\x9F\x8E\xB5";
    }
    const String s = String::fromUtf8(ByteArray(text.data(), text.size()));
    EXPECT_EQ(s.size(), 5000u * 5u);
    const ByteArray back = s.toUtf8();
    EXPECT_EQ(bytes(back), text);
    EXPECT_EQ(back.constVData().size(), text.size() + 1);
    EXPECT_EQ(back.constVData().back(), 0);
    EXPECT_EQ(s.toStdString(), text);
}
