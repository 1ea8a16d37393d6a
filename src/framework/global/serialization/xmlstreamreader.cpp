/*
 * Parses a whole XML buffer with pugixml up front, then walks the parsed tree one token per
 * readNext() call. The reader keeps the current node and token, so name, attribute and text
 * queries answer for the node just reached. setData() converts UTF-16 input to UTF-8, parses it
 * and resets all state; after a failed parse the token stays Invalid and the walk yields nothing.
 * When the walk passes a DOCTYPE, its ENTITY declarations are scanned into an EntityTable, whose
 * replacement texts are expanded once and then substituted into what text(), readText() and
 * nodeValue() return. Errors come from the parse status or from a custom message, and the custom
 * message takes priority.
 */
#include "xmlstreamreader.h"

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <string_view>

#include <QByteArray>

#include <pugixml.hpp>

#include "global/io/iodevice.h"
#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/types/utfcodec.h"

using namespace orva;

namespace {
// CDATA, comments, escapes, end-of-line normalisation, attribute whitespace
// conversion, the declaration and the DOCTYPE; no processing instructions and no
// whitespace-only text.
constexpr unsigned int kParseOptions = pugi::parse_cdata | pugi::parse_comments | pugi::parse_escapes | pugi::parse_eol
                                       | pugi::parse_wconv_attribute | pugi::parse_declaration | pugi::parse_doctype;
static_assert(kParseOptions == 0x376);

// Maps the pugixml status stored from the parse result to a message for the log and for
// errorString(); any value outside the listed ones gives a generic text.
const char* readerStatusDescription(int status)
{
    switch (status) {
    case 0: return "No error";
    case 1: return "File was not found";
    case 2: return "Error reading from file/stream";
    case 3: return "Could not allocate memory";
    case 4: return "Internal error occurred";
    case 5: return "Could not determine tag type";
    case 6: return "Error parsing document declaration/processing instruction";
    case 7: return "Error parsing comment";
    case 8: return "Error parsing CDATA section";
    case 9: return "Error parsing document type declaration";
    case 10: return "Error parsing PCDATA section";
    case 11: return "Error parsing start element tag";
    case 12: return "Error parsing element attribute";
    case 13: return "Error parsing end element tag";
    case 14: return "Start-end tags mismatch";
    case 15: return "Unable to append nodes: root is not an element or document";
    case 16: return "No document element found";
    default: return "Unknown error";
    }
}

// The document node is reached only by climbing out of the last top-level node, so it stands for
// the end of the document; the declaration node opens it.
XmlStreamReader::TokenType tokenOf(const pugi::xml_node& node)
{
    switch (node.type()) {
    case pugi::node_element: return XmlStreamReader::StartElement;
    case pugi::node_pcdata:
    case pugi::node_cdata: return XmlStreamReader::Characters;
    case pugi::node_comment: return XmlStreamReader::Comment;
    case pugi::node_declaration: return XmlStreamReader::StartDocument;
    case pugi::node_doctype: return XmlStreamReader::DTD;
    case pugi::node_document: return XmlStreamReader::EndDocument;
    default: return XmlStreamReader::Unknown;
    }
}

// Nodes whose content is in value() rather than name(): both text kinds and comments.
bool isTextNode(const pugi::xml_node& node)
{
    const pugi::xml_node_type t = node.type();
    return t == pugi::node_pcdata || t == pugi::node_cdata || t == pugi::node_comment;
}

// Whitespace skipped between the ENTITY keyword, an optional '%' and the entity name.
bool isEntitySpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Collects pugixml's serialized output into one string; readBody() prints each child element
// through it.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The declared entities, each with its replacement text expanded once, when the
// DOCTYPE is read.
class EntityTable
{
public:
    bool empty() const { return m_entities.empty(); }

    // Both are cleared together, so no stale index in m_byName can point into a new m_entities.
    void clear()
    {
        m_entities.clear();
        m_byName.clear();
    }

    // Takes the declarations (reference form -> replacement text, in the order of
    // their reference forms) and expands each replacement text.
    void assign(const std::map<String, std::string>& declared)
    {
        // Each call replaces the whole table, so a later DOCTYPE does not merge with an earlier
        // one.
        clear();
        m_entities.reserve(declared.size());
        m_byName.reserve(declared.size());
        for (const auto& [key, value] : declared) {
            std::string name = key.toStdString();
            // Keys are built by tryParseEntity as '&', the name and ';', so the two end characters
            // are stripped.
            name = name.substr(1, name.size() - 2); // drop '&' and ';'
            // An entity's rank is its index, which is the sorted position of its reference form in
            // the map; for example &a; gets rank 0 and &b; rank 1.
            m_byName.emplace(name, m_entities.size());
            m_entities.push_back(Entity { value, std::string(), false });
        }

        // Later ranks first: each replacement text refers only to later ones.
        size_t memo = 0;
        // Example: &a; is '&b;&b;' and &b; is 'xx'. With r=1 first, 'xx' is expanded with minRank
        // 2 and stays 'xx'. With r=0, '&b;&b;' is expanded with minRank 1, finds b at rank 1 and
        // gives 'xxxx'. Had b referred to a, that reference would stay literal, so no cycle can
        // form.
        for (size_t r = m_entities.size(); r-- > 0;) {
            Entity& e = m_entities[r];
            bool overflow = false;
            // minRank r+1 leaves out the entity itself and every earlier rank, none of which has
            // been expanded yet.
            std::string expanded = expand(e.value, r + 1, overflow);
            memo += expanded.size();
            // memo only grows, so once the total passes the budget, this entity and every lower
            // rank processed after it are marked overflow, however small they are.
            if (overflow || memo > kMemoBudget) {
                e.overflow = true;
            } else {
                e.expanded = std::move(expanded);
            }
        }
    }

    // The text with every reference to a declared entity of rank minRank or later
    // replaced; overflow is set (and the result is not to be used) when the text
    // would grow beyond the limit.
    std::string expand(std::string_view text, size_t minRank, bool& overflow) const
    {
        // Expansion is single-pass: replacement texts are inserted already expanded and are not
        // scanned again.
        std::string out;
        size_t i = 0;
        for (;;) {
            // amp is the next possible start of a reference; stop is the first '&' or ';' after
            // it.
            const size_t amp = text.find('&', i);
            const size_t stop = amp == std::string_view::npos ? amp : text.find_first_of("&;", amp + 1);
            // With no '&' left, or an '&' followed by neither '&' nor ';', the rest is copied
            // unchanged.
            if (stop == std::string_view::npos) {
                out.append(text.substr(i));
                break;
            }
            if (text[stop] == '&') {
                // No reference begins at amp: go on from the next ampersand.
                out.append(text.substr(i, stop - i));
                i = stop;
                continue;
            }

            // The name between '&' and ';' is looked up as a view through the transparent hash.
            // Example: in 'x&b;y', amp=1, stop=3 and the name is 'b'.
            auto it = m_byName.find(text.substr(amp + 1, stop - amp - 1));
            if (it != m_byName.end() && it->second >= minRank) {
                const Entity& e = m_entities[it->second];
                // One overflowed entity spoils the whole text, and partial output is discarded.
                if (e.overflow) {
                    overflow = true;
                    return std::string();
                }
                out.append(text.substr(i, amp - i));
                out.append(e.expanded);
            } else {
                // Unknown names and names below minRank are copied verbatim, ';' included.
                out.append(text.substr(i, stop + 1 - i));
            }
            i = stop + 1;
            // Checked after each reference, so a run of large replacements stops soon after
            // passing the limit rather than at the end.
            if (out.size() > XmlStreamReader::kMaxExpandedText) {
                overflow = true;
                return std::string();
            }
        }
        // Covers the tail appended on the break path.
        if (out.size() > XmlStreamReader::kMaxExpandedText) {
            overflow = true;
            return std::string();
        }
        return out;
    }

private:
    // All expanded replacement texts together: beyond it, entities count as too large.
    static constexpr size_t kMemoBudget = 8 * XmlStreamReader::kMaxExpandedText;

    // value is the raw literal from the DOCTYPE, expanded is its ready text, and overflow marks an
    // entity whose expansion was refused.
    struct Entity {
        std::string value;
        std::string expanded;
        bool overflow = false;
    };

    // The transparent hash together with std::equal_to<> lets m_byName.find take a string_view
    // without building a std::string.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    std::vector<Entity> m_entities; // in the order of their reference forms
    // Maps a bare name, without '&' and ';', to its index in m_entities.
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> m_byName;
};

// The first character of a set at or after a position, remembered across calls
// whose positions only grow, so that repeated searches stay linear.
class FirstOf
{
public:
    // Only views are kept, so text and set must outlive the object.
    FirstOf(std::string_view text, const char* set)
        : m_text(text), m_set(set) {}

    size_t find(size_t from)
    {
        // A cached hit stays right for any from between the last search start and the hit.
        // Example: with set '"' and text 'ab"c', find(0) gives 2, find(1) and find(2) reuse it,
        // and find(3) searches again. When nothing was found, every later from also finds nothing,
        // so npos is reused.
        if (!m_valid || from < m_from || (m_at != std::string_view::npos && from > m_at)) {
            m_at = m_text.find_first_of(m_set, from);
            m_from = from;
            m_valid = true;
        }
        return m_at;
    }

private:
    std::string_view m_text;
    const char* m_set = nullptr;
    size_t m_from = 0;
    size_t m_at = 0;
    bool m_valid = false;
};
}

// node is the walk's position: it is null before the first token and after Invalid. status, offset
// and encoding come from the last parse. customErr holds a message set by the reader or by
// raiseError(), and it overrides status in error().
struct XmlStreamReader::Xml {
    pugi::xml_document doc;
    pugi::xml_node node;
    int status = 0;
    ptrdiff_t offset = 0;
    int encoding = 0;
    String customErr;
    EntityTable entities;
};

XmlStreamReader::XmlStreamReader()
    : m_xml(new Xml())
{
}

// A null device parses an empty array, which leaves the reader in the empty-document error state.
XmlStreamReader::XmlStreamReader(io::IODevice* device)
    : m_xml(new Xml())
{
    setData(device ? device->readAll() : ByteArray());
}

XmlStreamReader::XmlStreamReader(const ByteArray& data)
    : m_xml(new Xml())
{
    setData(data);
}

XmlStreamReader::XmlStreamReader(const QByteArray& data)
    : m_xml(new Xml())
{
    setData(ByteArray::fromRawData(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())));
}

XmlStreamReader::~XmlStreamReader()
{
    // Single owner: copying is deleted in the header.
    delete m_xml;
}

void XmlStreamReader::setData(const ByteArray& data)
{
    PROFILE_FUNCTION();

    // A new document starts afresh: no position, no entities, no errors.
    m_xml->doc.reset();
    // Reset before any check, so a failed load leaves no node from the previous document to be
    // read.
    m_xml->node = pugi::xml_node();
    m_xml->customErr = String();
    m_xml->entities.clear();
    m_token = Invalid;

    // Three bytes or fewer count as empty. The status is set as well, but customErr takes priority
    // in errorString().
    if (data.size() <= 3) {
        m_xml->status = pugi::status_no_document_element;
        m_xml->offset = 0;
        m_xml->encoding = 0;
        m_xml->customErr = String(u"empty document");
        LOG_ERROR() << "empty document";
        return;
    }

    ByteArray utf8;
    // The encoding is detected from the raw bytes, and UTF-16 is converted so that pugixml always
    // parses UTF-8.
    const UtfCodec::Encoding encoding = UtfCodec::xmlEncoding(data);
    switch (encoding) {
    case UtfCodec::Encoding::Unknown:
        m_xml->status = pugi::status_internal_error;
        m_xml->offset = 0;
        m_xml->encoding = 0;
        m_xml->customErr = String(u"unknown encoding");
        LOG_ERROR() << "unknown encoding";
        return;
    case UtfCodec::Encoding::Utf16LE:
        utf8 = String::fromUtf16LE(data).toUtf8();
        break;
    case UtfCodec::Encoding::Utf16BE:
        utf8 = String::fromUtf16BE(data).toUtf8();
        break;
    case UtfCodec::Encoding::Utf8:
        utf8 = data;
        break;
    }

    const pugi::xml_parse_result result = m_xml->doc.load_buffer(utf8.constData(), utf8.size(), kParseOptions,
                                                                 pugi::encoding_auto);
    m_xml->status = result.status;
    m_xml->offset = result.offset;
    m_xml->encoding = result.encoding;

    // The token stays Invalid, so readNext() returns Invalid at once and atEnd() is true.
    if (result.status != pugi::status_ok) {
        LOG_ERROR() << readerStatusDescription(result.status);
        return;
    }
    // NoToken marks a loaded document that has not been walked yet.
    m_token = NoToken;
}

XmlStreamReader::TokenType XmlStreamReader::readNext()
{
    if (m_token == Invalid) {
        return Invalid;
    }

    // After EndDocument the walk is over: the node is cleared and Invalid is returned from then
    // on.
    if (m_token == EndDocument || m_xml->status != 0) {
        m_xml->node = pugi::xml_node();
        m_token = Invalid;
        return m_token;
    }

    pugi::xml_node& node = m_xml->node;
    // A null node means nothing has been read yet. The walk starts at the first top-level node, or
    // reports EndDocument at once for a document with no children.
    if (!node) {
        node = m_xml->doc.first_child();
        // A DOCTYPE met as the very first node is reported without reading its entities.
        m_token = node ? tokenOf(node) : EndDocument;
        return m_token;
    }

    // At an element, the walk goes down to its first child, or reports EndElement while staying on
    // the element when it has none.
    if (m_token == StartElement) {
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            m_token = tokenOf(node);
        } else {
            m_token = EndElement;
        }
    } else if (pugi::xml_node sibling = node.next_sibling()) {
        node = sibling;
        m_token = tokenOf(node);
    } else {
        node = node.parent();
        // Climbing out of the last child reports the parent's EndElement and leaves the node on
        // the parent; climbing out of a top-level node lands on the document node. Example for
        // <a><b/></a>: StartElement a, StartElement b, EndElement b, EndElement a, EndDocument,
        // then Invalid.
        m_token = node.type() == pugi::node_element ? EndElement : EndDocument;
    }

    // Each DOCTYPE passed replaces the entity table, and the text read after it uses that table.
    if (m_token == DTD) {
        tryParseEntity(m_xml);
    }
    return m_token;
}

// Returns false at the enclosing EndElement, so a loop on it visits the child elements of one
// element. Text, comments and other tokens are passed over.
bool XmlStreamReader::readNextStartElement()
{
    for (;;) {
        switch (readNext()) {
        case StartElement:
            return true;
        case EndElement:
        case Invalid:
            return false;
        default:
            break;
        }
    }
}

void XmlStreamReader::skipCurrentElement()
{
    // Meant to be called at StartElement: depth 1 counts that element, and the loop ends at its
    // matching EndElement, or early at Invalid.
    int depth = 1;
    while (depth) {
        switch (readNext()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Invalid:
            return;
        default:
            break;
        }
    }
}

bool XmlStreamReader::atEnd() const
{
    // NoToken is not an end, so a freshly loaded document is not at end.
    return m_token == Invalid || m_token == EndDocument;
}

XmlStreamReader::TokenType XmlStreamReader::tokenType() const
{
    return m_token;
}

AsciiStringView XmlStreamReader::tokenString() const
{
    switch (m_token) {
    case NoToken: return AsciiStringView("NoToken");
    case Invalid: return AsciiStringView("Invalid");
    case StartDocument: return AsciiStringView("StartDocument");
    case EndDocument: return AsciiStringView("EndDocument");
    case StartElement: return AsciiStringView("StartElement");
    case EndElement: return AsciiStringView("EndElement");
    case Characters: return AsciiStringView("Characters");
    case Comment: return AsciiStringView("Comment");
    case DTD: return AsciiStringView("DTD");
    case Unknown: return AsciiStringView("Unknown");
    }
    return AsciiStringView();
}

bool XmlStreamReader::isWhitespace() const
{
    return false;
}

AsciiStringView XmlStreamReader::name() const
{
    const pugi::xml_node& node = m_xml->node;
    // Also gives the name at EndElement, because the node stays on the element; other tokens give
    // an empty view.
    return node.type() == pugi::node_element ? AsciiStringView(node.name()) : AsciiStringView();
}

bool XmlStreamReader::noChildren() const
{
    const pugi::xml_node& node = m_xml->node;
    // True for any current node without children, text and comment nodes included; false when no
    // node is current.
    return node && !node.first_child();
}

const char* XmlStreamReader::findAttributeValue(const char* name) const
{
    // Attributes are offered only while the token is StartElement, even though EndElement sits on
    // the same node. Names are compared byte for byte and the first match wins. The pointer is
    // into the parsed document and is not entity-expanded.
    if (m_token != StartElement || m_xml->node.type() != pugi::node_element) {
        return nullptr;
    }
    for (pugi::xml_attribute a = m_xml->node.first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(a.name(), name) == 0) {
            return a.value();
        }
    }
    return nullptr;
}

bool XmlStreamReader::hasAttribute(const char* name) const
{
    return findAttributeValue(name) != nullptr;
}

String XmlStreamReader::attribute(const char* name) const
{
    const char* v = findAttributeValue(name);
    return v ? String::fromUtf8(v) : String();
}

String XmlStreamReader::attribute(const char* name, const String& def) const
{
    const char* v = findAttributeValue(name);
    return v ? String::fromUtf8(v) : def;
}

AsciiStringView XmlStreamReader::asciiAttribute(const char* name) const
{
    const char* v = findAttributeValue(name);
    return v ? AsciiStringView(v) : AsciiStringView();
}

AsciiStringView XmlStreamReader::asciiAttribute(const char* name, const AsciiStringView& def) const
{
    const char* v = findAttributeValue(name);
    return v ? AsciiStringView(v) : def;
}

int XmlStreamReader::intAttribute(const char* name) const
{
    return asciiAttribute(name).toInt(nullptr, 10);
}

int XmlStreamReader::intAttribute(const char* name, int def) const
{
    // def applies only when the attribute is missing; a present but non-numeric value still goes
    // through toInt.
    const char* v = findAttributeValue(name);
    return v ? AsciiStringView(v).toInt(nullptr, 10) : def;
}

double XmlStreamReader::doubleAttribute(const char* name) const
{
    return asciiAttribute(name).toDouble(nullptr);
}

double XmlStreamReader::doubleAttribute(const char* name, double def) const
{
    const char* v = findAttributeValue(name);
    return v ? AsciiStringView(v).toDouble(nullptr) : def;
}

std::vector<XmlStreamReader::Attribute> XmlStreamReader::attributes() const
{
    std::vector<Attribute> result;
    if (m_token != StartElement || m_xml->node.type() != pugi::node_element) {
        return result;
    }
    for (pugi::xml_attribute a = m_xml->node.first_attribute(); a; a = a.next_attribute()) {
        // Values are converted from the stored bytes without entity expansion; names are views
        // into the document.
        result.push_back(Attribute { AsciiStringView(a.name()), String::fromUtf8(a.value()) });
    }
    return result;
}

String XmlStreamReader::expandEntities(const char* utf8) const
{
    const std::string_view text = utf8 ? std::string_view(utf8) : std::string_view();
    // Fast path when no entity is declared or the text has no '&'.
    if (m_xml->entities.empty() || text.find('&') == std::string_view::npos) {
        return String::fromUtf8(text);
    }

    bool overflow = false;
    // minRank 0 lets every declared entity apply.
    const std::string expanded = m_xml->entities.expand(text, 0, overflow);
    if (overflow) {
        LOG_ERROR() << "entity expansion limit exceeded";
        // The raw text is returned and customErr is set, so error() reports CustomError while the
        // walk goes on.
        m_xml->customErr = String(u"entity expansion limit exceeded");
        return String::fromUtf8(text);
    }
    return String::fromUtf8(expanded);
}

// Scans the DOCTYPE's raw text for ENTITY keywords instead of parsing its grammar. For each
// keyword it skips whitespace and an optional '%', takes the name up to whitespace, a quote or
// '>', and takes the literal between the next matching pair of quotes. Example: <!ENTITY ver
// "1.0"> yields the key '&ver;' with text 1.0.
void XmlStreamReader::tryParseEntity(Xml* xml)
{
    const char* value = xml->node.value();
    const std::string_view t = value ? std::string_view(value) : std::string_view();
    if (t.empty()) {
        return;
    }

    // Every search below moves forward only, so the scan stays linear in the
    // DOCTYPE however its declarations are broken.
    FirstOf nameEnd(t, " \t\n\r\"'>");
    FirstOf quote(t, "\"'");
    bool unclosed[2] = { false, false }; // no closing ' / " after some point

    std::map<String, std::string> declared;
    size_t count = 0;
    bool malformedReported = false;
    const size_t n = t.size();
    size_t pos = 0;
    for (;;) {
        const size_t entity = t.find("ENTITY", pos);
        if (entity == std::string_view::npos) {
            break;
        }

        size_t p = entity + 6;
        while (p < n && isEntitySpace(t[p])) {
            ++p;
        }
        if (p < n && t[p] == '%') {
            ++p;
            while (p < n && isEntitySpace(t[p])) {
                ++p;
            }
        }

        const size_t nameStart = p;
        p = std::min(nameEnd.find(p), n);
        std::string_view name = t.substr(nameStart, p - nameStart);
        if (!name.empty() && name.front() == '%') {
            name.remove_prefix(1);
        }

        const size_t open = quote.find(p);
        if (open == std::string_view::npos) {
            // No literal follows anywhere: no later declaration can have one either.
            break;
        }
        const int kind = t[open] == '"' ? 1 : 0;
        // Once a quote kind has no closing partner after some position, none exists after any
        // later one either, so that search is not repeated.
        const size_t close = unclosed[kind] ? std::string_view::npos : t.find(t[open], open + 1);
        if (close == std::string_view::npos) {
            unclosed[kind] = true;
            // Resume after this keyword: a later declaration may use the other quote kind.
            pos = entity + 6;
            continue;
        }

        const String entityName = String::fromUtf8(name).trimmed();
        if (entityName.empty()) {
            // Once per DOCTYPE, and cut short: a hostile one repeats the mistake.
            if (!malformedReported) {
                malformedReported = true;
                LOG_WARN() << "Ignoring malformed ENTITY: " << t.substr(0, 200);
            }
        } else if (++count > kMaxEntityDeclarations) {
            LOG_ERROR() << "more than " << kMaxEntityDeclarations << " entity declarations: the rest are ignored";
            xml->customErr = String(u"too many entity declarations");
            break;
        } else {
            String key(u"&");
            key += entityName;
            key += Char(u';');
            // A repeated name overwrites its earlier literal. The map's key order sets the ranks
            // used by EntityTable.
            declared[key] = std::string(t.substr(open + 1, close - open - 1));
        }
        pos = close + 1;
    }

    // Called even when nothing was declared, which empties any table from a previous DOCTYPE.
    xml->entities.assign(declared);
}

String XmlStreamReader::nodeValue(Xml* xml) const
{
    const pugi::xml_node& node = xml->node;
    if (!node) {
        return String();
    }
    // Text and comment nodes give their value and other nodes give their name, both
    // entity-expanded.
    const char* raw = isTextNode(node) ? node.value() : node.name();
    return expandEntities(raw);
}

String XmlStreamReader::text() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!node || !isTextNode(node)) {
        return String();
    }
    return expandEntities(node.value());
}

AsciiStringView XmlStreamReader::asciiText() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!node || !isTextNode(node)) {
        return AsciiStringView();
    }
    // A raw view with no entity expansion, valid until the next setData().
    return AsciiStringView(node.value());
}

// Consumes tokens up to the first EndElement or Invalid. Each Characters token replaces result, so
// the last text run, for example the one after a comment, is returned.
String XmlStreamReader::readText()
{
    if (m_token != StartElement) {
        return String();
    }

    String result;
    for (;;) {
        const TokenType t = readNext();
        if (t == Characters) {
            result = nodeValue(m_xml);
        } else if (t == EndElement || t == Invalid) {
            break;
        }
    }
    return result;
}

AsciiStringView XmlStreamReader::readAsciiText()
{
    if (m_token != StartElement) {
        return AsciiStringView();
    }

    AsciiStringView result;
    for (;;) {
        const TokenType t = readNext();
        if (t == Characters) {
            // A raw view without expansion; on return the token is EndElement or Invalid.
            result = AsciiStringView(m_xml->node.value());
        } else if (t == EndElement || t == Invalid) {
            break;
        }
    }
    return result;
}

int XmlStreamReader::readInt(bool* ok, int base)
{
    return readAsciiText().toInt(ok, base);
}

double XmlStreamReader::readDouble(bool* ok)
{
    return readAsciiText().toDouble(ok);
}

// Serializes only the element children of the current node, raw and unindented, leaving out text
// and comments between them; the walk does not move.
String XmlStreamReader::readBody() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!node) {
        return String();
    }

    StringWriter writer;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8, 0);
        }
    }
    return String::fromStdString(writer.out);
}

int64_t XmlStreamReader::byteOffset() const
{
    const pugi::xml_node& node = m_xml->node;
    if (!node) {
        return 0;
    }
    // The offset counts bytes of the buffer pugixml parsed, which for UTF-16 input is the
    // converted UTF-8 one.
    return static_cast<int64_t>(node.offset_debug());
}

XmlStreamReader::Error XmlStreamReader::error() const
{
    // A custom message outranks the parse status.
    if (!m_xml->customErr.empty()) {
        return CustomError;
    }
    if (m_xml->status != 0) {
        return NotWellFormedError;
    }
    return NoError;
}

bool XmlStreamReader::isError() const
{
    return error() != NoError;
}

String XmlStreamReader::errorString() const
{
    if (!m_xml->customErr.empty()) {
        return m_xml->customErr;
    }
    // When only the parse failed, the message is derived from the stored status.
    return String::fromUtf8(readerStatusDescription(m_xml->status));
}

void XmlStreamReader::raiseError(const String& message)
{
    // Only the message is stored; walking can continue.
    m_xml->customErr = message;
}
