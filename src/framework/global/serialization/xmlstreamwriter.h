#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "global/types/string.h"

namespace orva::io {
class IODevice;
}

namespace orva {
// Writes XML one construct per line, indented by two spaces per open element,
// through a buffered text stream. Values and attribute values are escaped; names,
// the raw forms and the DOCTYPE text are written as given and are for trusted
// structural text only. hasError() tells that the device did not take all the
// text, or that text was pending when a flush or a full buffer found no open
// device (text that cannot be delivered is not kept growing), so a failed save
// can be detected.
class XmlStreamWriter
{
public:
    using Value = std::variant<std::monostate, int, unsigned int, long, unsigned long, long long, unsigned long long,
                               double, const char*, std::string_view, String>;
    using Attribute = std::pair<std::string_view, Value>;
    using Attributes = std::vector<Attribute>;

    XmlStreamWriter();
    explicit XmlStreamWriter(io::IODevice* device);
    virtual ~XmlStreamWriter();

    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

    void setDevice(io::IODevice* device);
    void flush();
    bool hasError() const;

    void startDocument();
    void writeDoctype(const String& type);

    void startElement(std::string_view name, const Attributes& attrs = {});
    void startElement(const String& name, const Attributes& attrs = {});
    //! The text may hold attributes; its first word is the element name.
    void startElementRaw(const String& nameWithAttributes);
    void endElement();

    void element(std::string_view name, const Attributes& attrs);
    void element(std::string_view name, const Value& body);
    void element(std::string_view name, const Attributes& attrs, const Value& body);
    void elementRaw(const String& nameWithAttributes, const Value& body = Value());
    void elementStringRaw(const String& nameWithAttributes, const String& body);

    //! "--" in the text is written "- -", so the comment always ends where it should.
    void comment(const String& text);

    void writeValue(const Value& v);

    static std::string escapeString(std::string_view str);
    static std::string escapeCodePoint(char32_t c);

private:
    struct Impl;

    void writeIndent();
    void writeAttributes(const Attributes& attrs);
    void writeEscaped(std::string_view str);

    Impl* m_impl = nullptr;
};
}
