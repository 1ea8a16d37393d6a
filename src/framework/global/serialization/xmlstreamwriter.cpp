/*
 * Writes indented XML text to a TextStream over an IODevice, one element per line. A stack of open
 * element names links startElement() and startElementRaw() with endElement(): its depth sets every
 * line's two-space indent, and its top names the end tag, so calls must be paired and nested.
 * Values go through writeValue(), which prints numbers directly and escapes strings. Plain ASCII
 * passes unchanged; other bytes are decoded as UTF-8 and re-encoded, with malformed bytes replaced
 * and control characters dropped. The Raw variants write their name-and-attribute text unescaped.
 */
#include "xmlstreamwriter.h"

#include <charconv>
#include <cstring>

#include "global/log.h"

#include "textstream.h"

using namespace orva;

namespace {
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Encodes one code point as UTF-8; for example U+00E9 gives 0xC3 0xA9. Callers pass only values up
// to 0x10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one code point at s[i] and advances i; a malformed sequence yields
// U+FFFD and advances by one byte, so the output stays well-formed.
char32_t nextCodePoint(std::string_view s, size_t& i)
{
    // Precondition: i < s.size().
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }

    size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte gives the sequence length and its payload bits; min is the smallest value that
    // length may encode.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return kReplacementCharacter;
    }

    if (i + len > s.size()) {
        ++i;
        return kReplacementCharacter;
    }
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Example: C0 80 decodes to 0, which is below min 0x80, so this overlong form is replaced.
    // Surrogates and values past U+10FFFF are replaced too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementCharacter;
    }
    i += len;
    return cp;
}

// Bytes that escaping leaves alone: printable ASCII but the four escaped
// characters, and tab, line feed and carriage return.
constexpr bool isPlain(unsigned char c)
{
    // Bytes from 0x80 up are never plain, so multibyte characters always go through decoding.
    return (c >= 0x20 && c < 0x80 && c != '"' && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n'
           || c == '\r';
}

// The element name from raw text is everything before the first space, for example 'note' from
// 'note id="1"'; it is used to close raw elements.
std::string firstWord(const String& s)
{
    const std::string text = s.toStdString();
    const size_t space = text.find(' ');
    return space == std::string::npos ? text : text.substr(0, space);
}

// The source for indentation, written in chunks.
const std::string kIndent(256, ' ');
}

struct XmlStreamWriter::Impl {
    // Names of open elements, innermost last.
    std::vector<std::string> stack;
    TextStream stream;

    explicit Impl(io::IODevice* device)
        : stream(device) {}
};

XmlStreamWriter::XmlStreamWriter()
    : m_impl(new Impl(nullptr))
{
}

XmlStreamWriter::XmlStreamWriter(io::IODevice* device)
    : m_impl(new Impl(device))
{
}

XmlStreamWriter::~XmlStreamWriter()
{
    delete m_impl;
}

void XmlStreamWriter::setDevice(io::IODevice* device)
{
    m_impl->stream.setDevice(device);
}

void XmlStreamWriter::flush()
{
    m_impl->stream.flush();
}

bool XmlStreamWriter::hasError() const
{
    return m_impl->stream.hasError();
}

void XmlStreamWriter::writeIndent()
{
    // Two spaces per open element, written from kIndent in chunks of at most 256; for example
    // depth 3 writes 6 spaces.
    size_t n = m_impl->stack.size() * 2;
    while (n) {
        const size_t chunk = std::min(n, kIndent.size());
        m_impl->stream.write(kIndent.data(), chunk);
        n -= chunk;
    }
}

void XmlStreamWriter::startDocument()
{
    m_impl->stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void XmlStreamWriter::writeDoctype(const String& type)
{
    m_impl->stream << "<!DOCTYPE " << type << ">\n";
}

void XmlStreamWriter::writeAttributes(const Attributes& attrs)
{
    TextStream& s = m_impl->stream;
    for (const Attribute& a : attrs) {
        // Names are written as given and values escaped. Escaping always turns '"' into &quot;, so
        // the double-quoted value cannot end early.
        s << ' ' << a.first << "=\"";
        writeValue(a.second);
        s << '"';
    }
}

void XmlStreamWriter::startElement(std::string_view name, const Attributes& attrs)
{
    ON_ASSERT_FAILED(name.find(' ') == std::string_view::npos) {
    }
    writeIndent();
    m_impl->stream << '<' << name;
    writeAttributes(attrs);
    m_impl->stream << ">\n";
    // The name is pushed after the start tag is written, so the tag uses the outer depth and its
    // children are one level deeper.
    m_impl->stack.emplace_back(name);
}

void XmlStreamWriter::startElement(const String& name, const Attributes& attrs)
{
    const ByteArray ascii = name.toAscii();
    // The guard keeps the view from a null pointer when the ASCII array is empty.
    startElement(std::string_view(ascii.constChar() ? ascii.constChar() : "", ascii.size()), attrs);
}

void XmlStreamWriter::startElementRaw(const String& nameWithAttributes)
{
    writeIndent();
    m_impl->stream << '<' << nameWithAttributes << ">\n";
    // The matching end tag is named by the raw text's first word.
    m_impl->stack.push_back(firstWord(nameWithAttributes));
}

void XmlStreamWriter::endElement()
{
    ON_ASSERT_FAILED(!m_impl->stack.empty()) {
        return;
    }
    // The line begins before the name leaves the stack: an end tag stands one level deeper
    // than its start tag, the shape of the stored files.
    writeIndent();
    m_impl->stream << "</" << std::string_view(m_impl->stack.back()) << ">\n";
    m_impl->stack.pop_back();
}

void XmlStreamWriter::element(std::string_view name, const Attributes& attrs)
{
    ON_ASSERT_FAILED(name.find(' ') == std::string_view::npos) {
    }
    writeIndent();
    m_impl->stream << '<' << name;
    writeAttributes(attrs);
    m_impl->stream << "/>\n";
}

void XmlStreamWriter::element(std::string_view name, const Value& body)
{
    ON_ASSERT_FAILED(name.find(' ') == std::string_view::npos) {
    }
    writeIndent();
    m_impl->stream << '<' << name << '>';
    writeValue(body);
    m_impl->stream << "</" << name << ">\n";
}

void XmlStreamWriter::element(std::string_view name, const Attributes& attrs, const Value& body)
{
    ON_ASSERT_FAILED(name.find(' ') == std::string_view::npos) {
    }
    writeIndent();
    m_impl->stream << '<' << name;
    writeAttributes(attrs);
    m_impl->stream << '>';
    writeValue(body);
    m_impl->stream << "</" << name << ">\n";
}

void XmlStreamWriter::elementRaw(const String& nameWithAttributes, const Value& body)
{
    writeIndent();
    m_impl->stream << '<' << nameWithAttributes;
    // A monostate body gives a self-closing tag.
    if (std::holds_alternative<std::monostate>(body)) {
        m_impl->stream << "/>\n";
        return;
    }
    m_impl->stream << '>';
    writeValue(body);
    m_impl->stream << "</" << std::string_view(firstWord(nameWithAttributes)) << ">\n";
}

void XmlStreamWriter::elementStringRaw(const String& nameWithAttributes, const String& body)
{
    writeIndent();
    m_impl->stream << '<' << nameWithAttributes;
    // An empty body gives a self-closing tag; a non-empty body is written unescaped.
    if (body.empty()) {
        m_impl->stream << "/>\n";
        return;
    }
    m_impl->stream << '>' << body << "</" << std::string_view(firstWord(nameWithAttributes)) << ">\n";
}

void XmlStreamWriter::comment(const String& text)
{
    std::string t = text.toStdString();
    // Breaks every '--' by inserting a space and resumes past it, so 'a--b' becomes 'a- -b' and
    // '----' becomes '- - - -'.
    for (size_t i = t.find("--"); i != std::string::npos; i = t.find("--", i + 2)) {
        t.insert(i + 1, 1, ' ');
    }
    writeIndent();
    m_impl->stream << "<!-- " << std::string_view(t) << " -->\n";
}

void XmlStreamWriter::writeEscaped(std::string_view str)
{
    // Most values need no escaping: write them as they are.
    size_t i = 0;
    // Scans for the first byte that needs escaping.
    while (i < str.size() && isPlain(static_cast<unsigned char>(str[i]))) {
        ++i;
    }
    if (i == str.size()) {
        m_impl->stream << str;
        return;
    }
    m_impl->stream << std::string_view(escapeString(str));
}

void XmlStreamWriter::writeValue(const Value& v)
{
    TextStream& s = m_impl->stream;
    // Indices follow the order of Value's alternatives; index 0 writes nothing.
    switch (v.index()) {
    case 0: break;
    case 1: s << std::get<int>(v);
        break;
    case 2: s << std::get<unsigned int>(v);
        break;
    case 3: s << std::get<long>(v);
        break;
    case 4: s << std::get<unsigned long>(v);
        break;
    case 5: s << std::get<long long>(v);
        break;
    case 6: s << std::get<unsigned long long>(v);
        break;
    case 7: s << std::get<double>(v);
        break;
    case 8: {
        const char* p = std::get<const char*>(v);
        // A null const char* writes nothing.
        if (p) {
            writeEscaped(std::string_view(p));
        }
        break;
    }
    case 9: writeEscaped(std::get<std::string_view>(v));
        break;
    case 10: {
        const ByteArray utf8 = std::get<String>(v).toUtf8();
        writeEscaped(std::string_view(utf8.constChar() ? utf8.constChar() : "", utf8.size()));
        break;
    }
    }
}

std::string XmlStreamWriter::escapeString(std::string_view str)
{
    std::string out;
    // Reserves an eighth extra for escapes.
    out.reserve(str.size() + str.size() / 8);
    size_t i = 0;
    while (i < str.size()) {
        const unsigned char b = static_cast<unsigned char>(str[i]);
        if (isPlain(b)) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // nextCodePoint moves i past the whole sequence, or past one byte if the sequence is
        // malformed.
        out += escapeCodePoint(nextCodePoint(str, i));
    }
    return out;
}

std::string XmlStreamWriter::escapeCodePoint(char32_t c)
{
    switch (c) {
    case U'"': return "&quot;";
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'\t':
    case U'\n':
    case U'\r': return std::string(1, static_cast<char>(c));
    default: break;
    }

    // Control characters other than tab, line feed and carriage return are dropped; for example
    // 0x01 gives an empty string.
    if (c < 0x20) {
        return std::string();
    }
    // Handles code points passed in from elsewhere than nextCodePoint.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacementCharacter;
    }
    std::string out;
    appendUtf8(out, c);
    return out;
}
