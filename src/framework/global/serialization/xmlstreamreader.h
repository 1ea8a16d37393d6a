#pragma once

#include <map>
#include <vector>

#include "global/types/bytearray.h"
#include "global/types/string.h"

class QByteArray;

namespace orva::io {
class IODevice;
}

namespace orva {
// A pull reader over a document parsed whole up front. The walk reports tokens;
// names and raw values are views into the parsed document, valid while the reader
// lives and until the next setData().
//
// Entities declared in the DOCTYPE are expanded in texts (not in attribute values
// or raw views), in one pass over the text; a replacement text is expanded by the
// entities whose reference form sorts after its own. Expansion is bounded: a text
// that would grow past kMaxExpandedText is left unexpanded and the reader raises an
// error, so nested declarations cannot blow up memory. A DOCTYPE that declares more
// than kMaxEntityDeclarations entities raises an error and the rest are ignored.
// External entities are never fetched.
class XmlStreamReader
{
public:
    enum TokenType {
        NoToken = 0,
        Invalid,
        StartDocument,
        EndDocument,
        StartElement,
        EndElement,
        Characters,
        Comment,
        DTD,
        Unknown,
    };

    enum Error {
        NoError = 0,
        CustomError = 2,
        NotWellFormedError = 3,
    };

    struct Attribute {
        AsciiStringView name;
        String value;
    };

    static constexpr size_t kMaxExpandedText = 1 << 20;
    static constexpr size_t kMaxEntityDeclarations = 1024;

    XmlStreamReader();
    explicit XmlStreamReader(io::IODevice* device);
    explicit XmlStreamReader(const ByteArray& data);
    explicit XmlStreamReader(const QByteArray& data);
    virtual ~XmlStreamReader();

    XmlStreamReader(const XmlStreamReader&) = delete;
    XmlStreamReader& operator=(const XmlStreamReader&) = delete;

    void setData(const ByteArray& data);

    TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    bool atEnd() const;
    TokenType tokenType() const;
    AsciiStringView tokenString() const;
    bool isWhitespace() const;

    AsciiStringView name() const;
    bool noChildren() const;

    bool hasAttribute(const char* name) const;
    String attribute(const char* name) const;
    String attribute(const char* name, const String& def) const;
    AsciiStringView asciiAttribute(const char* name) const;
    AsciiStringView asciiAttribute(const char* name, const AsciiStringView& def) const;
    int intAttribute(const char* name) const;
    int intAttribute(const char* name, int def) const;
    double doubleAttribute(const char* name) const;
    double doubleAttribute(const char* name, double def) const;
    std::vector<Attribute> attributes() const;

    String text() const;
    AsciiStringView asciiText() const;
    String readText();
    AsciiStringView readAsciiText();
    int readInt(bool* ok = nullptr, int base = 10);
    double readDouble(bool* ok = nullptr);
    String readBody() const;

    int64_t byteOffset() const;
    Error error() const;
    bool isError() const;
    String errorString() const;
    void raiseError(const String& message = String());

private:
    struct Xml;

    String nodeValue(Xml* xml) const;
    String expandEntities(const char* utf8) const;
    void tryParseEntity(Xml* xml);
    const char* findAttributeValue(const char* name) const;

    Xml* m_xml = nullptr;
    TokenType m_token = TokenType::NoToken;
};
}
