/*
 * Tests for XmlReader and XmlWriter. Reader tests wrap a snippet in a root element and read it
 * with a reader already standing on the first child. Writer tests capture what a writer emits as a
 * string, and some of them read that string back. Many cases follow the element under test with a
 * `<next/>` sibling, to check that the read left the reader on the element's end tag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/property.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"
#include "engraving/types/propertyvalue.h"
#include "engraving/types/spatium.h"

using namespace tes::engraving;
using orva::ByteArray;
using orva::String;

namespace {
// Runs `f` on a writer over a write-only buffer and returns the bytes written. The inner scope
// ends the writer's life before the bytes are taken, so the result is everything the writer
// produced.
std::string xmlrwWrite(const std::function<void(XmlWriter&)>& f)
{
    orva::io::Buffer buf;
    buf.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        f(xml);
    }
    return std::string(buf.data().constChar(), buf.data().size());
}

//! A reader standing on the first child of the document's root.
struct XmlRwDoc {
    // `data` is declared before `xml`, so it is built first and destroyed last, and the reader
    // never outlives its bytes. The first `readNextStartElement` enters the root and the second
    // stops on the root's first child.
    explicit XmlRwDoc(const std::string& body)
        : data(ByteArray(reinterpret_cast<const uint8_t*>(body.data()), body.size())), xml(data)
    {
        xml.readNextStartElement();
        xml.readNextStartElement();
    }

    ByteArray data;
    XmlReader xml;
};
}

TEST(XmlReaderTests, fractions_read_in_every_written_form)
{
    struct Case {
        const char* element;
        int64_t num;
        int64_t den;
    };
    // Sign and reduction rules traced: `n="-8"` moves the sign to the numerator (3/-8 reads as
    // -3/8); a written fraction such as 2/4 keeps its terms; a bare 480 is a tick count and comes
    // back reduced as 1/4. Every unreadable or degenerate form yields 0/1.
    const Case cases[] = {
        { "<f z=\"3\" n=\"8\"/>", 3, 8 },
        { "<f z=\"3\" n=\"-8\"/>", -3, 8 },
        { "<f>3/8</f>", 3, 8 },
        { "<f>2/4</f>", 2, 4 },          // not reduced
        { "<f>480</f>", 1, 4 },          // ticks, reduced
        { "<f>-1</f>", -1, 1 },          // the no-tick value
        { "<f>0</f>", 0, 1 },
        { "<f/>", 0, 1 },
        { "<f>3/0</f>", 0, 1 },          // zero denominator
        { "<f z=\"5\" n=\"0\"/>", 0, 1 },
        { "<f>x/y</f>", 0, 1 },          // unreadable parts count as 0 ... and 0 denominator
        { "<f>99999999999</f>", 0, 1 },  // out of range counts as 0
    };
    for (const Case& c : cases) {
        // The trailing `<next/>` lets each case check where the reader stopped, not just the value
        // it read.
        XmlRwDoc d(std::string("<r>") + c.element + "<next/></r>");
        const Fraction f = d.xml.readFraction();
        EXPECT_EQ(f.numerator(), c.num) << c.element;
        EXPECT_EQ(f.denominator(), c.den) << c.element;
        // The reader is left on the element's end tag: the next sibling follows.
        ASSERT_TRUE(d.xml.readNextStartElement()) << c.element;
        EXPECT_EQ(d.xml.name(), "next") << c.element;
    }
}

TEST(XmlReaderTests, read_double_clamps_and_maps_nan_to_min)
{
    struct Case {
        const char* text;
        double expected;
    };
    // `readDouble(0.1, 10.0)` clamps into [0.1, 10]: 20 gives 10, 0 gives 0.1 and inf gives 10.
    // NaN and unparsable text give the minimum, 0.1.
    const Case cases[] = { { "20", 10.0 }, { "0", 0.1 }, { "5", 5.0 }, { "nan", 0.1 }, { "junk", 0.1 }, { "inf", 10.0 } };
    for (const Case& c : cases) {
        XmlRwDoc d(std::string("<r><d>") + c.text + "</d></r>");
        EXPECT_DOUBLE_EQ(d.xml.readDouble(0.1, 10.0), c.expected) << c.text;
    }
}

TEST(XmlReaderTests, geometry_and_colours_read_attributes_with_defaults)
{
    {
        // A missing attribute reads as 0, and so do the non-finite values inf and nan, so the
        // third point is (0, 0) rather than a clamped value.
        XmlRwDoc d("<r><p x=\"1.5\" y=\"-2\"/><p/><p x=\"inf\" y=\"nan\"/></r>");
        EXPECT_EQ(d.xml.readPoint(), orva::PointF(1.5, -2));
        d.xml.readNextStartElement();
        EXPECT_EQ(d.xml.readPoint(), orva::PointF(0, 0));
        d.xml.readNextStartElement();
        EXPECT_EQ(d.xml.readPoint(), orva::PointF(0, 0));
    }
    {
        XmlRwDoc d("<r><s w=\"3\" h=\"4\"/><q x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></r>");
        EXPECT_EQ(d.xml.readSize(), orva::SizeF(3, 4));
        d.xml.readNextStartElement();
        EXPECT_EQ(d.xml.readRect(), orva::RectF(1, 2, 3, 4));
    }
    {
        // An absent `a` means an opaque alpha of 255. Out-of-range channels are clamped: r 300
        // becomes 255, g -5 becomes 0 and a 999 becomes 255.
        XmlRwDoc d("<r><c r=\"255\" g=\"0\" b=\"0\"/><c r=\"1\" g=\"2\" b=\"3\" a=\"128\"/>"
                   "<c r=\"300\" g=\"-5\" b=\"0\" a=\"999\"/></r>");
        EXPECT_EQ(d.xml.readColor(), orva::Color(255, 0, 0, 255));
        d.xml.readNextStartElement();
        EXPECT_EQ(d.xml.readColor(), orva::Color(1, 2, 3, 128));
        d.xml.readNextStartElement();
        EXPECT_EQ(d.xml.readColor(), orva::Color(255, 0, 0, 255));   // clamped channels
    }
}

TEST(XmlReaderTests, read_xml_gives_the_inner_markup_back)
{
    struct Case {
        const char* inner;
        const char* expected;
    };
    // `readXml` returns the element's inner markup as text. Entity references stay escaped,
    // comments are dropped, whitespace-only text between elements is dropped while text with
    // content keeps its spaces, and attribute values are escaped again on output.
    const Case cases[] = {
        { "x<b k=\"v\">y</b><c/>z", "x<b k=\"v\">y</b><c/>z" },
        { "a&lt;b", "a&lt;b" },
        { "<b>x</b> <i>y</i>", "<b>x</b><i>y</i>" },           // a whitespace-only node is not in the document
        { " x ", " x " },
        { "<!-- note -->t", "t" },
        { "<b k=\"a&amp;&quot;b\"/>", "<b k=\"a&amp;&quot;b\"/>" },   // attribute values escaped again
    };
    for (const Case& c : cases) {
        XmlRwDoc d(std::string("<r><a>") + c.inner + "</a><next/></r>");
        EXPECT_EQ(d.xml.readXml(), String::fromUtf8(c.expected)) << c.inner;
        ASSERT_TRUE(d.xml.readNextStartElement()) << c.inner;
        EXPECT_EQ(d.xml.name(), "next") << c.inner;
    }
}

TEST(XmlReaderTests, read_xml_stops_copying_markup_nested_too_deep)
{
    std::string open;
    std::string close;
    // 400 nested levels go well past `kMaxHtmlDepth`. The size bound allows about 8 characters per
    // copied level: `<b>` plus `</b>` is 7. The innermost text must not be copied, and the reader
    // must still end after `</a>`.
    for (int i = 0; i < 400; ++i) {
        open += "<b>";
        close += "</b>";
    }
    XmlRwDoc d("<r><a>" + open + "x" + close + "</a><next/></r>");
    const String s = d.xml.readXml();
    EXPECT_FALSE(s.contains(String(u"x")));
    EXPECT_LT(s.size(), size_t(XmlReader::kMaxHtmlDepth * 8 + 8));
    ASSERT_TRUE(d.xml.readNextStartElement());
    EXPECT_EQ(d.xml.name(), "next");
}

TEST(XmlReaderTests, unknown_skips_the_whole_element)
{
    XmlRwDoc d("<r><foo><bar>1</bar><baz/></foo><next/></r>");
    // `unknown()` skips the whole subtree, nested children included, so the next start element
    // found is the sibling.
    d.xml.setDocName(String(u"score"));
    d.xml.unknown();
    ASSERT_TRUE(d.xml.readNextStartElement());
    EXPECT_EQ(d.xml.name(), "next");
}

TEST(XmlWriterTests, values_round_trip_through_the_reader)
{
    // A fraction written as 6/16 reads back as 6/16, not reduced. The colour keeps its alpha of 40
    // through the round trip.
    const std::string doc = xmlrwWrite([](XmlWriter& xml) {
        xml.startElement("r");
        xml.tagFraction("f", Fraction(6, 16));
        xml.tagPoint("p", orva::PointF(1.5, -2));
        xml.tagProperty("c", P_TYPE::COLOR, PropertyValue(orva::Color(10, 20, 30, 40)));
        xml.writeXml(String(u"t"), String(u"x<b k=\"v\">y &amp; z</b>"));
        xml.endElement();
    });
    XmlRwDoc d(doc);
    const Fraction f = d.xml.readFraction();
    EXPECT_EQ(f.numerator(), 6);
    EXPECT_EQ(f.denominator(), 16);
    d.xml.readNextStartElement();
    EXPECT_EQ(d.xml.readPoint(), orva::PointF(1.5, -2));
    d.xml.readNextStartElement();
    EXPECT_EQ(d.xml.readColor(), orva::Color(10, 20, 30, 40));
    d.xml.readNextStartElement();
    EXPECT_EQ(d.xml.readXml(), String(u"x<b k=\"v\">y &amp; z</b>"));
}

TEST(XmlWriterTests, defaults_and_equal_values_write_nothing)
{
    // Each call's value equals its default (2/4 equals 1/2 by value), or is a zero fraction with
    // no default, so nothing is emitted, not even whitespace.
    const std::string doc = xmlrwWrite([](XmlWriter& xml) {
        xml.tag("a", 5, 5);
        xml.tagFraction("f", Fraction(2, 4), Fraction(1, 2));
        xml.tagProperty(Pid::VISIBLE, PropertyValue(true), PropertyValue(true));
        xml.tagProperty("t", P_TYPE::FRACTION, PropertyValue(Fraction(0, 1)));
        xml.tagProperty(Pid::DURATION, PropertyValue(Fraction(1, 4)), PropertyValue());   // no file name
    });
    EXPECT_EQ(doc, "");
}

TEST(XmlWriterTests, property_values_follow_the_value_grammar)
{
    struct Case {
        std::function<void(XmlWriter&)> write;
        const char* expected;
    };
    // Reals are written with six significant digits: 1/3 gives 0.333333 and 1234567 gives
    // 1.23457e+06. A spatium is written as a plain number, a false bool as 0, and a colour always
    // with its alpha. In written text a control character becomes `?` while a tab is kept.
    const Case cases[] = {
        { [](XmlWriter& x) { x.tag("a", 5, 6); }, "<a>5</a>\n" },
        { [](XmlWriter& x) { x.tagProperty(Pid::VISIBLE, PropertyValue(false), PropertyValue(true)); },
          "<visible>0</visible>\n" },
        { [](XmlWriter& x) { x.tagProperty(Pid::LINE_WIDTH, PropertyValue(Spatium(1.75)), PropertyValue()); },
          "<lineWidth>1.75</lineWidth>\n" },
        { [](XmlWriter& x) { x.tagProperty("r", P_TYPE::REAL, PropertyValue(1.0 / 3.0)); }, "<r>0.333333</r>\n" },
        { [](XmlWriter& x) { x.tagProperty("r", P_TYPE::REAL, PropertyValue(1e-7)); }, "<r>1e-07</r>\n" },
        { [](XmlWriter& x) { x.tagProperty("r", P_TYPE::REAL, PropertyValue(1234567.0)); }, "<r>1.23457e+06</r>\n" },
        { [](XmlWriter& x) { x.tagProperty(Pid::COLOR, PropertyValue(orva::Color(255, 0, 0, 255)), PropertyValue()); },
          "<color r=\"255\" g=\"0\" b=\"0\" a=\"255\"/>\n" },
        { [](XmlWriter& x) { x.tagProperty(Pid::OFFSET, PropertyValue(orva::PointF(1.5, 2)), PropertyValue()); },
          "<offset x=\"1.5\" y=\"2\"/>\n" },
        { [](XmlWriter& x) { x.tagPoint("p", orva::PointF()); }, "<p x=\"0\" y=\"0\"/>\n" },
        { [](XmlWriter& x) { x.tagProperty(Pid::TICK, PropertyValue(Fraction(6, 16)), PropertyValue()); },
          "<tick>6/16</tick>\n" },
        { [](XmlWriter& x) { x.tagProperty("s", P_TYPE::STRING, PropertyValue(String(u"a&b"))); },
          "<s>a&amp;b</s>\n" },
        { [](XmlWriter& x) { x.writeXml(String(u"t"), String(u"a\u0007b\tc")); }, "<t>a?b\tc</t>\n" },
        // Types without a rule write no element.
        { [](XmlWriter& x) { x.tagProperty("d", P_TYPE::BEAM_MODE, PropertyValue(1)); }, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xmlrwWrite(c.write), c.expected);
    }
}

TEST(XmlWriterTests, an_int_for_a_bool_property_writes_the_int)
{
    // The written text follows the value's own type: an int 5 held in a bool property is written
    // as 5, not 1.
    EXPECT_EQ(xmlrwWrite([](XmlWriter& x) { x.tagProperty(Pid::VISIBLE, PropertyValue(5), PropertyValue(false)); }),
              "<visible>5</visible>\n");
}
