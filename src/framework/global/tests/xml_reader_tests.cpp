/*
 * Drives XmlStreamReader through whole token walks and its helper calls. These cover moving
 * between start elements, reading attributes as text, integers and doubles, and collecting element
 * texts and numbers. They also cover DOCTYPE entity expansion under a size limit, load failures,
 * UTF-16 without a byte order mark, and reading from an io::Buffer with byte offsets. Load errors
 * are already set when the constructor returns, before any readNext. walk turns the token stream
 * into strings, so a whole sequence compares in one EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "global/io/buffer.h"
#include "global/serialization/xmlstreamreader.h"

using namespace orva;

namespace {
using R = XmlStreamReader;

// "Token" or "Token:name" for elements, "Token=text" for texts.
std::vector<std::string> walk(R& reader)
{
    std::vector<std::string> out;
    // The guard stops after 1000 tokens, so a reader that never reaches Invalid cannot loop
    // forever.
    for (int guard = 0; guard < 1000; ++guard) {
        R::TokenType t = reader.readNext();
        // tokenString gives the name of the token type, such as "StartElement".
        std::string s = reader.tokenString().ascii();
        if (t == R::StartElement || t == R::EndElement) {
            s += ":" + std::string(reader.name().ascii());
        } else if (t == R::Characters || t == R::Comment) {
            s += "=" + reader.text().toStdString();
        }
        // The Invalid token is pushed before the loop breaks, so every expected list ends with
        // "Invalid".
        out.push_back(s);
        if (t == R::Invalid) {
            break;
        }
    }
    return out;
}

ByteArray bytes(const std::string& s)
{
    return ByteArray(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

using Tokens = std::vector<std::string>;
}

TEST(XmlStreamReaderTests, token_sequences)
{
    struct Case {
        std::string xml;
        Tokens tokens;
        const char* label;
    };
    // As the rows expect, StartDocument appears only when a declaration exists, and EndDocument
    // comes once before Invalid. Whitespace-only text between tags gives no token, and CDATA is
    // its own Characters token. Comments are tokens, while processing instructions are dropped.
    // Predefined and numeric references are decoded, but an undeclared one stays as written. CR LF
    // and a lone CR both become LF.
    const Case cases[] = {
        { "<root/>", { "StartElement:root", "EndElement:root", "EndDocument", "Invalid" }, "empty root, no declaration" },
        { "<?xml version=\"1.0\"?>\n<r>hi</r>",
          { "StartDocument", "StartElement:r", "Characters=hi", "EndElement:r", "EndDocument", "Invalid" }, "declaration and text" },
        { "<r>\n  <a/>\n  <b>x</b>\n</r>",
          { "StartElement:r", "StartElement:a", "EndElement:a", "StartElement:b", "Characters=x", "EndElement:b",
            "EndElement:r", "EndDocument", "Invalid" }, "whitespace between tags gives no token" },
        { "<r>t1<![CDATA[<c>]]>t2</r>",
          { "StartElement:r", "Characters=t1", "Characters=<c>", "Characters=t2", "EndElement:r", "EndDocument", "Invalid" },
          "text, CDATA, text" },
        { "<!-- first --><r><?pi skipped?><!--in--></r><!--after-->",
          { "Comment= first ", "StartElement:r", "Comment=in", "EndElement:r", "Comment=after", "EndDocument", "Invalid" },
          "comments kept, processing instructions not" },
        { "<r>&lt;&amp;&#65;&unknown;</r>",
          { "StartElement:r", "Characters=<&A&unknown;", "EndElement:r", "EndDocument", "Invalid" },
          "predefined entities and references; undeclared stays" },
        { "<r>a\r\nb\rc</r>", { "StartElement:r", "Characters=a\nb\nc", "EndElement:r", "EndDocument", "Invalid" },
          "line ends normalised" },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        R reader(bytes(c.xml));
        // Before the first readNext the token type is NoToken.
        EXPECT_EQ(reader.tokenType(), R::NoToken);
        EXPECT_EQ(walk(reader), c.tokens);
        // Past the end readNext keeps returning Invalid, and reaching the end is not an error.
        EXPECT_EQ(reader.readNext(), R::Invalid);
        EXPECT_FALSE(reader.isError());
    }

    // A reader built without data reports EndDocument straight away, then Invalid.
    R none;
    EXPECT_EQ(none.readNext(), R::EndDocument);
    EXPECT_EQ(none.readNext(), R::Invalid);
}

TEST(XmlStreamReaderTests, navigation_helpers)
{
    R reader(bytes("<score><part id=\"1\"><measure/><measure n=\"2\"/></part><meta/></score>"));
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), "score");
    // readNextStartElement returns true on the next child start tag. It returns false when it
    // meets the end of the current element instead, leaving name() on that end tag.
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), "part");
    // noChildren is false for part, which has content, and true for the self-closed meta.
    EXPECT_FALSE(reader.noChildren());
    // skipCurrentElement consumes part's whole subtree and stops on its end tag, so the next call
    // reaches part's sibling meta.
    reader.skipCurrentElement();
    EXPECT_EQ(reader.tokenType(), R::EndElement);
    EXPECT_EQ(reader.name(), "part");
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), "meta");
    EXPECT_TRUE(reader.noChildren());
    // The first false stops on meta's end, the second on score's end, and the third at the end of
    // the document.
    EXPECT_FALSE(reader.readNextStartElement()) << "meta has no children";
    EXPECT_EQ(reader.name(), "meta");
    EXPECT_FALSE(reader.readNextStartElement()) << "end of score";
    EXPECT_EQ(reader.name(), "score");
    EXPECT_FALSE(reader.readNextStartElement());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.isWhitespace());
}

TEST(XmlStreamReaderTests, attributes_only_on_start_elements)
{
    // The attributes cover an escaped ampersand, a valid number, a non-number, a value beyond int,
    // a number with a unit, and a tab reference next to a literal line break.
    R reader(bytes("<n a=\"x&amp;y\" num=\"12\" bad=\"1x\" big=\"3000000000\" d=\"2.5mm\" ws=\"a&#9;b\nc\">text</n>"));
    ASSERT_TRUE(reader.readNextStartElement());

    EXPECT_TRUE(reader.hasAttribute("a"));
    // Attribute names are matched case-sensitively.
    EXPECT_FALSE(reader.hasAttribute("A"));
    EXPECT_EQ(reader.attribute("a").toStdString(), "x&y");
    // The second argument is returned only when the attribute is absent.
    EXPECT_EQ(reader.attribute("missing", String(u"def")).toStdString(), "def");
    EXPECT_EQ(reader.asciiAttribute("num"), "12");
    EXPECT_EQ(reader.asciiAttribute("missing", AsciiStringView("d")), "d");
    EXPECT_EQ(reader.attribute("ws").toStdString(), "a\tb c") << "a literal line break becomes a space, a reference stays";

    struct IntCase {
        const char* name;
        int def;
        int expected;
        const char* label;
    };
    // The default applies only to an absent attribute. A present value that fails to parse or
    // overflows gives 0; for example, 3000000000 is above 2147483647.
    const IntCase ints[] = {
        { "num", 7, 12, "number" },
        { "missing", 7, 7, "absent gives the default" },
        { "bad", 7, 0, "not a number gives 0" },
        { "big", 7, 0, "out of the int range gives 0, not a wrapped value" },
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(reader.intAttribute(c.name, c.def), c.expected);
    }
    // When no default is passed it is 0.
    EXPECT_EQ(reader.intAttribute("missing"), 0);
    // doubleAttribute takes the leading number of "2.5mm" and ignores the unit.
    EXPECT_DOUBLE_EQ(reader.doubleAttribute("d"), 2.5);
    EXPECT_DOUBLE_EQ(reader.doubleAttribute("missing", 1.5), 1.5);

    // attributes() keeps document order, so a comes first and ws sixth.
    const auto attrs = reader.attributes();
    ASSERT_EQ(attrs.size(), 6u);
    EXPECT_EQ(attrs[0].name, "a");
    EXPECT_EQ(attrs[0].value.toStdString(), "x&y");
    EXPECT_EQ(attrs[5].name, "ws");

    // Once the reader moves off the start element, lookups see no attributes and fall back to
    // their defaults, and name() is empty.
    ASSERT_EQ(reader.readNext(), R::Characters);
    EXPECT_FALSE(reader.hasAttribute("a"));
    EXPECT_EQ(reader.intAttribute("num", 7), 7);
    EXPECT_TRUE(reader.attributes().empty());
    EXPECT_EQ(reader.name(), "");
}

TEST(XmlStreamReaderTests, reading_element_texts)
{
    struct Case {
        std::string xml;
        std::string text;
        const char* endName;
        const char* label;
    };
    // readText reads forward to the first end tag it meets. Each text token replaces the previous
    // one rather than appending, so the last text wins. With a child element it stops at the
    // child's end, leaving the reader inside r.
    const Case cases[] = {
        { "<r>plain</r>", "plain", "r", "one text" },
        { "<r>a<![CDATA[b]]>c</r>", "c", "r", "the last text wins" },
        { "<r>x<!--c-->y</r>", "y", "r", "texts are not joined" },
        { "<r>before<c>child</c>after</r>", "child", "c", "stops at the first end inside" },
        { "<r/>", "", "r", "empty element" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        R reader(bytes(c.xml));
        ASSERT_TRUE(reader.readNextStartElement());
        EXPECT_EQ(reader.readText().toStdString(), c.text);
        EXPECT_EQ(reader.tokenType(), R::EndElement);
        EXPECT_EQ(reader.name(), c.endName);
    }

    R notStart(bytes("<r>t</r>"));
    // With no token read yet, readText returns empty and does not advance the reader.
    EXPECT_TRUE(notStart.readText().empty()) << "only on a start element";
    EXPECT_EQ(notStart.tokenType(), R::NoToken);
}

TEST(XmlStreamReaderTests, reading_numbers)
{
    struct Case {
        std::string xml;
        int base;
        int value;
        bool ok;
        const char* label;
    };
    // readInt parses the element's text. Leading whitespace is accepted, but any trailing
    // character, including a blank, fails. Base 16 takes an optional 0x prefix, and values outside
    // int32 fail with 0.
    const Case ints[] = {
        { "<i> 42</i>", 10, 42, true, "leading space" },
        { "<i>42 </i>", 10, 0, false, "trailing space" },
        { "<i>42x</i>", 10, 0, false, "trailing letter" },
        { "<i></i>", 10, 0, false, "empty" },
        { "<i>-17</i>", 10, -17, true, "negative" },
        { "<i>ff</i>", 16, 255, true, "base 16" },
        { "<i>0x1F</i>", 16, 31, true, "base 16 with prefix" },
        { "<i>2147483648</i>", 10, 0, false, "above the int range" },
        { "<i>-2147483649</i>", 10, 0, false, "below the int range" },
    };
    for (const Case& c : ints) {
        SCOPED_TRACE(c.label);
        R reader(bytes(c.xml));
        ASSERT_TRUE(reader.readNextStartElement());
        // ok starts as the opposite of the expected flag, which proves readInt writes it in every
        // case.
        bool ok = !c.ok;
        EXPECT_EQ(reader.readInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
    }

    R real(bytes("<d>2.5sp</d>"));
    ASSERT_TRUE(real.readNextStartElement());
    bool ok = false;
    // Unlike readInt, readDouble accepts the leading number of "2.5sp" and reports success.
    EXPECT_DOUBLE_EQ(real.readDouble(&ok), 2.5);
    EXPECT_TRUE(ok);

    R empty(bytes("<d></d>"));
    ASSERT_TRUE(empty.readNextStartElement());
    // ok is still true from the previous call, so empty text must actively reset it to false.
    EXPECT_DOUBLE_EQ(empty.readDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(XmlStreamReaderTests, doctype_entities)
{
    // Declares a general entity, a parameter entity, a SYSTEM entity, and a, whose text refers to
    // b, which is declared after it.
    const std::string doctype = "<!DOCTYPE r [<!ENTITY foo \"bar\"><!ENTITY % pe 'param'>"
                                "<!ENTITY ext SYSTEM \"http://example.invalid/x\"><!ENTITY a \"&b;&b;\"><!ENTITY b \"B\">]>";
    R reader(bytes("<?xml version=\"1.0\"?>" + doctype + "<r at=\"&amp;\">&foo; &pe; &ext; &a;</r>"));
    EXPECT_EQ(reader.readNext(), R::StartDocument);
    EXPECT_EQ(reader.readNext(), R::DTD);
    // The DTD token carries no text.
    EXPECT_TRUE(reader.text().empty());
    ASSERT_TRUE(reader.readNextStartElement());
    ASSERT_EQ(reader.readNext(), R::Characters);
    // As expected here, the parameter entity and the SYSTEM entity are both replaced by their
    // quoted text, and a becomes BB through b.
    EXPECT_EQ(reader.text().toStdString(), "bar param http://example.invalid/x BB");
    EXPECT_EQ(std::string(reader.asciiText().ascii()), "&foo; &pe; &ext; &a;") << "raw text is never expanded";

    R first(bytes(doctype + "<r>&foo;</r>"));
    // Without a leading declaration, the DOCTYPE is the very first token.
    EXPECT_EQ(first.readNext(), R::DTD);
    ASSERT_TRUE(first.readNextStartElement());
    EXPECT_EQ(first.readText().toStdString(), "&foo;") << "a DOCTYPE met first is not read";

    R malformed(bytes("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY \"x\">]><r>t</r>"));
    // A declaration without a name is skipped. The walk still gives seven tokens: StartDocument,
    // DTD, StartElement, Characters, EndElement, EndDocument and Invalid.
    EXPECT_EQ(walk(malformed).size(), 7u);
    EXPECT_FALSE(malformed.isError());
}

TEST(XmlStreamReaderTests, entity_expansion_is_bounded)
{
    // Each entity holds ten of the next; keys expand in ascending order, so every
    // pass multiplies the text by ten: nine levels would make billions of characters.
    std::string reversed = "<!DOCTYPE lolz [<!ENTITY z9 \"lol\">";
    // The loop counts down, so z8 down to z0 are declared after z9, each holding ten references to
    // the next level. &z0; would need 10^9 copies of "lol".
    for (int i = 8; i >= 0; --i) {
        reversed += "<!ENTITY z" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            reversed += "&z" + std::to_string(i + 1) + ";";
        }
        reversed += "\">";
    }
    reversed += "]>";
    R bomb(bytes("<?xml version=\"1.0\"?>" + reversed + "<r>&z0;</r>"));
    ASSERT_TRUE(bomb.readNextStartElement());
    const String bombText = bomb.readText();
    // The returned text never exceeds kMaxExpandedText, and the overflow is reported as an error
    // rather than failing silently.
    EXPECT_LE(bombText.size(), R::kMaxExpandedText);
    EXPECT_TRUE(bomb.isError());
    EXPECT_EQ(bomb.errorString().toStdString(), "entity expansion limit exceeded");
}

TEST(XmlStreamReaderTests, load_failures)
{
    struct Case {
        ByteArray data;
        R::Error error;
        const char* text;
        const char* label;
    };
    // As the table expects, three bytes count as an empty document, and ten bytes opening with two
    // zero bytes count as an unknown encoding. The other rows are well-formedness errors, each
    // with its parser message.
    const Case cases[] = {
        { ByteArray("<a>"), R::CustomError, "empty document", "three bytes" },
        { ByteArray(reinterpret_cast<const uint8_t*>("\0\0<\0a\0/\0>"), 10), R::CustomError, "unknown encoding",
          "two zero bytes" },
        { bytes("<r><a></r>"), R::NotWellFormedError, "Start-end tags mismatch", "mismatch" },
        { bytes("<r attr=x/>"), R::NotWellFormedError, "Error parsing element attribute", "attribute" },
        { bytes("just text"), R::NotWellFormedError, "No document element found", "no element" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        R reader(c.data);
        // The error is set at construction. From then on readNext gives Invalid at once and
        // readNextStartElement gives false.
        EXPECT_EQ(reader.error(), c.error);
        EXPECT_TRUE(reader.isError());
        EXPECT_EQ(reader.errorString().toStdString(), c.text);
        EXPECT_EQ(reader.readNext(), R::Invalid);
        EXPECT_FALSE(reader.readNextStartElement());
    }

    R ok(bytes("<r/>"));
    EXPECT_EQ(ok.errorString().toStdString(), "No error");
    // raiseError sets CustomError and replaces "No error" with the given text.
    ok.raiseError(String(u"custom"));
    EXPECT_EQ(ok.error(), R::CustomError);
    EXPECT_EQ(ok.errorString().toStdString(), "custom");
    EXPECT_EQ(ok.readNext(), R::StartElement) << "a raised error does not stop the walk";
}

TEST(XmlStreamReaderTests, utf16_without_byte_order_mark)
{
    const QString xml = QString::fromUtf8("<r a=\"\xC3\xA4\">N\xC3\xB6te \xE2\x99\xAD</r>");
    // le holds the code units in the host's byte order. The loop below builds be by swapping each
    // byte pair.
    QByteArray le(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    QByteArray be;
    for (int i = 0; i < le.size(); i += 2) {
        be.append(le[i + 1]);
        be.append(le[i]);
    }

    // The reader must detect either byte order from the content alone, and it returns the
    // attribute and text as UTF-8.
    for (const QByteArray& data : { le, be }) {
        R reader(data);
        ASSERT_TRUE(reader.readNextStartElement());
        EXPECT_EQ(reader.attribute("a").toStdString(), "\xC3\xA4");
        EXPECT_EQ(reader.readText().toStdString(), "N\xC3\xB6te \xE2\x99\xAD");
    }
}

TEST(XmlStreamReaderTests, body_offsets_and_devices)
{
    ByteArray data = bytes("<r>lead<a x=\"1\">t&amp;</a><!--c--><b/></r>");
    // The reader takes the device pointer and reads from the opened buffer.
    io::Buffer buf(&data);
    buf.open(io::IODevice::ReadOnly);
    R reader(&buf);

    // Before any read, the offset is 0.
    EXPECT_EQ(reader.byteOffset(), 0);
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.byteOffset(), 1) << "the name after '<'";
    // As the expected string shows, readBody returns the raw markup of the child elements with
    // references still escaped. It leaves out the leading text and the comment.
    EXPECT_EQ(reader.readBody().toStdString(), "<a x=\"1\">t&amp;</a><b/>");
    EXPECT_EQ(reader.tokenType(), R::StartElement) << "readBody does not move";
    ASSERT_EQ(reader.readNext(), R::Characters);
    // The offset now points at "lead", just after "<r>".
    EXPECT_EQ(reader.byteOffset(), 3);
}
