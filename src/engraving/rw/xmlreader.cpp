/*
 * Reads engraving values from the current element of an XML stream, turning missing, non-finite or
 * out-of-range input into defaults instead of failing. The geometry and colour readers use only
 * attributes and then move past the element; readFraction and readDouble read the element text.
 * readXml and htmlToString copy nested markup back out as an escaped string, with a depth limit.
 * unknown logs and skips elements a caller does not handle, using the optional document name and
 * offset base set on the reader.
 */
#include "xmlreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "global/log.h"

using namespace orva;

namespace tes::engraving {
namespace {
double xmlreaderFinite(double v)
{
    // Infinity and NaN become 0, so no geometry carries a non-finite coordinate.
    return std::isfinite(v) ? v : 0.0;
}

//! A base-10 integer; anything else (empty, junk, out of range) gives 0.
int xmlreaderParseInt(std::string_view s)
{
    // Surrounding spaces, tabs and line breaks are trimmed and one leading plus is dropped, since
    // from_chars accepts neither: " +12\n" gives 12.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // Parsing must consume every character, so "12px" gives 0, as does a number too large for int.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return 0;
    }
    return v;
}

int xmlreaderClampChannel(int v)
{
    // 300 becomes 255 and -5 becomes 0.
    return std::clamp(v, 0, 255);
}
}

XmlReader::~XmlReader() = default;

PointF XmlReader::readPoint()
{
    const PointF p(xmlreaderFinite(doubleAttribute("x", 0.0)), xmlreaderFinite(doubleAttribute("y", 0.0)));
    readNext();
    return p;
}

SizeF XmlReader::readSize()
{
    const SizeF s(xmlreaderFinite(doubleAttribute("w", 0.0)), xmlreaderFinite(doubleAttribute("h", 0.0)));
    skipCurrentElement();
    return s;
}

ScaleF XmlReader::readScale()
{
    const ScaleF s(xmlreaderFinite(doubleAttribute("w", 0.0)), xmlreaderFinite(doubleAttribute("h", 0.0)));
    skipCurrentElement();
    return s;
}

RectF XmlReader::readRect()
{
    const RectF r(xmlreaderFinite(doubleAttribute("x", 0.0)), xmlreaderFinite(doubleAttribute("y", 0.0)),
                  xmlreaderFinite(doubleAttribute("w", 0.0)), xmlreaderFinite(doubleAttribute("h", 0.0)));
    skipCurrentElement();
    return r;
}

Color XmlReader::readColor()
{
    Color c;
    c.setRed(xmlreaderClampChannel(intAttribute("r", 0)));
    c.setGreen(xmlreaderClampChannel(intAttribute("g", 0)));
    c.setBlue(xmlreaderClampChannel(intAttribute("b", 0)));
    c.setAlpha(xmlreaderClampChannel(intAttribute("a", 255)));
    skipCurrentElement();
    return c;
}

Fraction XmlReader::readFraction()
{
    // The attributes are read first, because readText consumes the element.
    int z = intAttribute("z", 0);
    int n = intAttribute("n", 1);
    const std::string text = readText().toStdString();

    if (!text.empty()) {
        const size_t slash = text.find('/');
        // Text with no slash is a tick count.
        if (slash == std::string::npos) {
            const int ticks = xmlreaderParseInt(text);
            return Fraction::fromTicks(ticks);
        }
        // Each side of the slash is parsed alone. "3/8" gives 3 and 8, while "3/x" gives 3/0 and
        // then 0/1 below.
        z = xmlreaderParseInt(std::string_view(text).substr(0, slash));
        n = xmlreaderParseInt(std::string_view(text).substr(slash + 1));
    }

    if (n == 0) {
        // A fraction with no denominator would poison every tick computed from it.
        LOGD() << "fraction with zero denominator read as 0/1: " << z << "/" << n;
        return Fraction(0, 1);
    }
    return Fraction(z, n);   // a negative denominator gives its sign to the numerator
}

double XmlReader::readDouble(double min, double max)
{
    const double v = XmlStreamReader::readDouble();
    // NaN is caught first, since it fails both comparisons below and would pass through unclamped.
    if (std::isnan(v)) {
        return min;
    }
    if (v < min) {
        return min;
    }
    if (v > max) {
        return max;
    }
    return v;
}

void XmlReader::unknown()
{
    if (error() != NoError) {
        LOGD() << errorString() << " ";
    }
    // The offset base shifts the reader's own byte offset to the caller's frame.
    const int64_t offset = byteOffset() + m_offsetBase;
    if (m_docName.empty()) {
        LOGD() << "byte offset " << offset << ": " << name();
    } else {
        LOGD() << "tag in <" << m_docName << "> byte offset " << offset << ": " << name();
    }
    skipCurrentElement();
}

String XmlReader::readXml()
{
    String s;
    while (true) {
        // Comments are dropped, and any token other than element, text, comment or end tag ends
        // the copy with what was gathered. Nested elements consume their own end tags in
        // htmlToString, so the EndElement seen here closes the element that was current on entry.
        switch (readNext()) {
        case StartElement:
            htmlToString(1, s);
            break;
        case Characters:
            s += text().toXmlEscaped();
            break;
        case Comment:
            break;
        case EndElement:
            return s;
        default:
            LOGD() << "read token: " << tokenString();
            return s;
        }
    }
}

void XmlReader::htmlToString(int level, String& s)
{
    // An element beyond the depth limit is skipped whole, so its content is missing from the
    // string but the reader ends up past it.
    if (level > kMaxHtmlDepth) {
        LOGD() << "markup nested deeper than " << kMaxHtmlDepth << " levels is left out: " << name();
        skipCurrentElement();
        return;
    }

    // Both the empty check and the name copy happen before reading on, because readNext moves the
    // reader to other tokens. The check chooses between a self-closing tag and an open/close pair.
    const bool empty = noChildren();
    const String elementName = String::fromUtf8(std::string_view(name().ascii() ? name().ascii() : "", name().size()));
    s += u'<';
    s += elementName;
    for (const Attribute& a : attributes()) {
        s += u' ';
        s += String::fromUtf8(std::string_view(a.name.ascii() ? a.name.ascii() : "", a.name.size()));
        s += u"=\"";
        // The stream reader decoded the value: escape it again so the markup stays well-formed.
        s += a.value.toXmlEscaped();
        s += u'"';
    }
    s += empty ? u"/>" : u">";

    while (true) {
        const TokenType t = readNext();
        if (t == StartElement) {
            htmlToString(level + 1, s);
        } else if (t == Characters) {
            // Text is escaped again for the same reason as the attribute values.
            s += text().toXmlEscaped();
        } else if (t == Comment) {
            continue;
        } else if (t == EndElement) {
            break;
        } else {
            LOGD() << "htmlToString: read token: " << tokenString();
            return;
        }
    }
    if (!empty) {
        s += u"</";
        s += elementName;
        s += u'>';
    }
}
}
