/*
 * Checks TextStream buffering, number formatting and error reporting, and XmlStreamWriter layout,
 * escaping and failure detection. CountingDevice records the size of each write and can refuse
 * writes, so tests see exactly when buffered text reaches a device. Written wires an
 * XmlStreamWriter to an io::Buffer over a ByteArray, and str() flushes before reading the bytes.
 * TextStream holds text until it has more than kBufferSize bytes, then writes it all in one call;
 * the rest goes out on flush or destruction.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>

#include <QString>

#include "global/io/buffer.h"
#include "global/serialization/textstream.h"
#include "global/serialization/xmlstreamwriter.h"

using namespace orva;

namespace {
std::string text(const ByteArray& ba)
{
    return std::string(reinterpret_cast<const char*>(ba.constData()), ba.size());
}

// A device that counts writes and can refuse them.
class CountingDevice : public io::IODevice
{
public:
    // One entry per writeData call holds the length requested, including refused calls.
    std::vector<size_t> writes;
    bool refuse = false;
    ByteArray data;

protected:
    bool doOpen(OpenMode) override { return true; }
    size_t dataSize() const override { return data.size(); }
    const uint8_t* rawData() const override { return data.constData(); }
    bool resizeData(size_t size) override
    {
        data.resize(size);
        return true;
    }
    size_t writeData(const uint8_t* d, size_t len) override
    {
        writes.push_back(len);
        // Returning 0 bytes written is how a refusal reaches the stream.
        if (refuse) {
            return 0;
        }
        // The bytes are copied at the device's current position.
        std::memcpy(data.data() + pos(), d, len);
        return len;
    }
};

struct Written {
    ByteArray bytes;
    // Members are built in declaration order, so bytes already exists when buf takes its address.
    io::Buffer buf { &bytes };
    XmlStreamWriter xml;

    // The buffer is opened before it becomes the writer's device.
    Written() { buf.open(io::IODevice::WriteOnly); xml.setDevice(&buf); }
    std::string str()
    {
        // The flush pushes buffered text into bytes before they are read.
        xml.flush();
        return text(bytes);
    }
};
}

TEST(TextStreamTests, buffered_until_more_than_sixteen_kilobytes)
{
    CountingDevice dev;
    dev.open(io::IODevice::WriteOnly);
    {
        TextStream ts(&dev);
        const std::string block(TextStream::kBufferSize, 'a');
        // A block of exactly kBufferSize bytes stays buffered.
        ts << std::string_view(block);
        EXPECT_TRUE(dev.writes.empty());
        ts << 'b';
        ASSERT_EQ(dev.writes.size(), 1u);
        // One more byte triggers a single write of all kBufferSize + 1 bytes.
        EXPECT_EQ(dev.writes[0], TextStream::kBufferSize + 1);

        // "tail" stays buffered until the stream is destroyed at the end of the scope.
        ts << "tail";
        EXPECT_EQ(dev.writes.size(), 1u);
    }
    ASSERT_EQ(dev.writes.size(), 2u) << "the destructor writes the rest";
    EXPECT_EQ(dev.writes[1], 4u);
    // The total is kBufferSize + 1 + 4 bytes.
    EXPECT_EQ(dev.data.size(), TextStream::kBufferSize + 5);
}

TEST(TextStreamTests, numbers_are_written_the_same_in_every_locale)
{
    struct Case {
        std::function<void(TextStream&)> write;
        const char* expected;
        const char* label;
    };
    // Integers print in full at their extremes. Doubles use six significant digits, switching to
    // exponent form (1234567 becomes 1.23457e+06). Negative zero keeps its sign, and String,
    // QString and ByteArray append as UTF-8.
    const Case cases[] = {
        { [](TextStream& t) { t << std::numeric_limits<int32_t>::min(); }, "-2147483648", "smallest int32" },
        { [](TextStream& t) { t << std::numeric_limits<uint64_t>::max(); }, "18446744073709551615", "largest uint64" },
        { [](TextStream& t) { t << std::numeric_limits<int64_t>::min(); }, "-9223372036854775808", "smallest int64" },
        { [](TextStream& t) { t << 0.5; }, "0.5", "half" },
        { [](TextStream& t) { t << 2.0; }, "2", "whole" },
        { [](TextStream& t) { t << 1234567.0; }, "1.23457e+06", "large" },
        { [](TextStream& t) { t << 1e-7; }, "1e-07", "small" },
        { [](TextStream& t) { t << -0.0; }, "-0", "negative zero" },
        { [](TextStream& t) { t << String(u"N\u00F6te") << QString("Q") << ByteArray("B"); }, "N\xC3\xB6teQB", "texts" },
    };

    // A locale with a decimal comma must not change anything.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The locale name is copied because later setlocale calls may overwrite the returned text.
    const std::string saved = old ? old : "C";
    // Switches to a locale with a decimal comma if one is installed; otherwise the test runs in
    // the current locale.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ByteArray out;
        io::Buffer buf(&out);
        buf.open(io::IODevice::WriteOnly);
        {
            TextStream ts(&buf);
            c.write(ts);
        }
        EXPECT_EQ(text(out), c.expected);
    }

    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) {
        GTEST_LOG_(INFO) << "no German locale here; checked in the current one only";
    }
}

TEST(TextStreamTests, failed_write_is_reported)
{
    CountingDevice dev;
    dev.open(io::IODevice::WriteOnly);
    dev.refuse = true;
    TextStream ts(&dev);
    ts << "data";
    // "data" is still buffered, so the refusal only shows at flush.
    EXPECT_FALSE(ts.hasError());
    ts.flush();
    EXPECT_TRUE(ts.hasError());

    io::Buffer closed;
    // The buffer has not been opened yet.
    TextStream keeps(&closed);
    keeps << "kept";
    keeps.flush();
    EXPECT_TRUE(keeps.hasError()) << "a flush that delivers nothing is a failure";
    closed.open(io::IODevice::WriteOnly);
    // After the device opens, the same stream flushes again and delivers the kept text.
    keeps.flush();
    EXPECT_EQ(text(closed.data()), "kept") << "the text stays for a device opened later";
}

TEST(XmlStreamWriterTests, lines_indentation_and_escaping)
{
    Written w;
    w.xml.startDocument();
    w.xml.startElement("root", { { "n", 1 } });
    w.xml.element("child", "a&b");
    w.xml.startElement("nested");
    w.xml.startElement("deep", { { "q", "say \"hi\" it's" }, { "d", 2.0 } });
    w.xml.endElement();
    w.xml.endElement();
    w.xml.element("empty", XmlStreamWriter::Value());
    w.xml.element("attrs", { { "a", 1u }, { "b", -3L } });
    w.xml.element("both", { { "k", std::string_view("v<") } }, 0.1);
    w.xml.comment(String(u"note"));
    w.xml.endElement();

    // As expected here, each element gets its own line, indented two spaces per level. An end tag
    // written by endElement sits one level deeper than its start tag. An empty Value gives an open
    // and close pair, while attributes with no value give a self-closed tag. In attributes, double
    // quotes become &quot; and apostrophes stay; in text, & and < are escaped.
    EXPECT_EQ(w.str(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<root n=\"1\">\n"
              "  <child>a&amp;b</child>\n"
              "  <nested>\n"
              "    <deep q=\"say &quot;hi&quot; it's\" d=\"2\">\n"
              "      </deep>\n"
              "    </nested>\n"
              "  <empty></empty>\n"
              "  <attrs a=\"1\" b=\"-3\"/>\n"
              "  <both k=\"v&lt;\">0.1</both>\n"
              "  <!-- note -->\n"
              "  </root>\n");
    EXPECT_FALSE(w.xml.hasError());
}

TEST(XmlStreamWriterTests, values_of_every_kind)
{
    struct Case {
        XmlStreamWriter::Value value;
        const char* expected;
        const char* label;
    };
    const char* nullText = nullptr;
    // A null char pointer writes nothing. Control characters below 0x20 are dropped except tab, CR
    // and LF, and DEL is kept. Each byte that is not valid UTF-8 becomes one replacement sequence,
    // so the encoded surrogate gives three of them.
    const Case cases[] = {
        { XmlStreamWriter::Value(), "", "nothing" },
        { -5, "-5", "int" },
        { 7u, "7", "unsigned" },
        { std::numeric_limits<long long>::min(), "-9223372036854775808", "long long" },
        { std::numeric_limits<unsigned long long>::max(), "18446744073709551615", "unsigned long long" },
        { 0.1, "0.1", "double" },
        { 2.0, "2", "whole double" },
        { 1e-7, "1e-07", "small double" },
        { nullText, "", "null text" },
        { "\x01" "a\tb\x7F", "a\tb\x7F", "control characters dropped, tab and DEL kept" },
        { std::string_view("x>y\r\n"), "x&gt;y\r\n", "line breaks raw" },
        { String(u"\u00C4 \u266D \U0001D11E"), "\xC3\x84 \xE2\x99\xAD \xF0\x9D\x84\x9E", "non-ASCII as UTF-8" },
        { std::string_view("bad\xC3(\xFF" "end"), "bad\xEF\xBF\xBD(\xEF\xBF\xBD" "end", "invalid UTF-8 replaced" },
        { std::string_view("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "encoded surrogate replaced" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Written w;
        w.xml.element("v", c.value);
        EXPECT_EQ(w.str(), std::string("<v>") + c.expected + "</v>\n");
    }

    // Surrogates and code points past 0x10FFFF give a replacement, the control 0x0B gives nothing,
    // and an apostrophe is not escaped.
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(0x110000), "\xEF\xBF\xBD");
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(0x0B), "");
    EXPECT_EQ(XmlStreamWriter::escapeCodePoint(U'\''), "'");
}

TEST(XmlStreamWriterTests, raw_forms)
{
    Written w;
    // Raw forms write the tag text verbatim, attributes included. Their end tags use only the part
    // before the first space, such as "Staff" and "tick".
    w.xml.startElementRaw(String(u"Staff id=\"1\""));
    w.xml.elementRaw(String(u"tick value=\"3\""), 480);
    w.xml.elementRaw(String(u"flag a=\"b\""));
    // elementStringRaw writes its value unescaped, and an empty String gives a self-closed tag.
    w.xml.elementStringRaw(String(u"html"), String(u"<b>x</b>"));
    w.xml.elementStringRaw(String(u"none k=\"v\""), String());
    // The non-ASCII letter in a name comes out as '?' in both the start and end tag.
    w.xml.startElement(String(u"n\u00E4me"));
    w.xml.endElement();
    w.xml.endElement();
    w.xml.writeDoctype(String(u"score"));

    EXPECT_EQ(w.str(),
              "<Staff id=\"1\">\n"
              "  <tick value=\"3\">480</tick>\n"
              "  <flag a=\"b\"/>\n"
              "  <html><b>x</b></html>\n"
              "  <none k=\"v\"/>\n"
              "  <n?me>\n"
              "    </n?me>\n"
              "  </Staff>\n"
              "<!DOCTYPE score>\n");
}

TEST(XmlStreamWriterTests, comment_never_closes_early)
{
    Written w;
    w.xml.comment(String(u"a --> b -- c---"));
    const std::string out = w.str();
    // Every pair of hyphens is split by a space, so "---" becomes "- - -".
    EXPECT_EQ(out, "<!-- a - -> b - - c- - - -->\n");
    // Searching from index 4 skips the hyphens of the opening "<!--".
    EXPECT_EQ(out.find("--", 4), out.size() - 4) << "the only double hyphen closes the comment";
}

TEST(XmlStreamWriterTests, failed_save_is_detectable)
{
    CountingDevice dev;
    dev.open(io::IODevice::WriteOnly);
    dev.refuse = true;
    XmlStreamWriter xml(&dev);
    xml.startDocument();
    xml.element("a", 1);
    xml.flush();
    // The refused write surfaces only through hasError after the flush.
    EXPECT_TRUE(xml.hasError());
}

TEST(XmlStreamWriterTests, large_documents_reach_the_device_in_blocks)
{
    CountingDevice dev;
    dev.open(io::IODevice::WriteOnly);
    {
        XmlStreamWriter xml(&dev);
        xml.startElement("score");
        // 20000 notes overflow the buffer many times over.
        for (int i = 0; i < 20000; ++i) {
            xml.element("note", { { "pitch", i % 88 } });
        }
        xml.endElement();
    }
    ASSERT_GT(dev.writes.size(), 1u);
    // Every write except the last must exceed kBufferSize, which shows text leaves only once the
    // buffer overflows. The last write, made on destruction, may be shorter.
    for (size_t i = 0; i + 1 < dev.writes.size(); ++i) {
        EXPECT_GT(dev.writes[i], TextStream::kBufferSize);
    }
}

TEST(TextStreamTests, text_without_an_open_device_is_an_error_and_stays_bounded)
{
    struct Case {
        bool device;
        const char* label;
    };
    for (const Case& c : { Case { false, "no device" }, Case { true, "a closed device" } }) {
        SCOPED_TRACE(c.label);
        // Both the unopened buffer and the counting device are rebuilt on each iteration.
        io::Buffer closed;
        CountingDevice dev;
        TextStream ts(c.device ? &closed : nullptr);
        const std::string line(1000, 'x');
        ts << line;
        EXPECT_FALSE(ts.hasError()) << "below the buffer size nothing is due yet";
        // About 1 MB is written with no working device, which must set the error.
        for (int i = 0; i < 1000; ++i) {
            ts << line;
        }
        EXPECT_TRUE(ts.hasError());

        // What a flush would hand over stays within one buffer.
        dev.open(io::IODevice::WriteOnly);
        ts.setDevice(&dev);
        ts.flush();
        // The held text did not grow past one buffer plus one line, so what a flush can deliver
        // stays bounded.
        EXPECT_LE(dev.data.size(), TextStream::kBufferSize + line.size());
    }
}

TEST(XmlStreamWriterTests, writing_without_an_open_device_is_reported)
{
    io::Buffer closed;
    XmlStreamWriter xml(&closed);
    xml.startDocument();
    xml.element("a", 1);
    // An unopened device makes the flush fail.
    xml.flush();
    EXPECT_TRUE(xml.hasError());

    XmlStreamWriter none;
    none.startElement("score");
    for (int i = 0; i < 5000; ++i) {
        none.element("note", { { "pitch", i } });
    }
    none.endElement();
    // With no device at all, the error is set as the writes overflow the buffer, without any
    // explicit flush.
    EXPECT_TRUE(none.hasError()) << "a full buffer with nowhere to go";
}
