#pragma once

#include <memory>

#include "global/types/bytearray.h"
#include "global/types/string.h"

namespace orva {
// A small read-only tree over a parsed XML text. Handles are light values that keep
// the whole document alive; navigation that finds nothing gives a null handle.
// Comments, the declaration and the DOCTYPE are not kept.
struct XmlDomImplData;

struct xml_handle {
    void* ptr = nullptr;
    uintptr_t word = 0;

    bool isNull() const { return !ptr && !word; }
};

class XmlDomElement;
class XmlDomAttribute;

class XmlDomNode
{
public:
    XmlDomNode() = default;
    XmlDomNode(const std::shared_ptr<XmlDomImplData>& data, xml_handle node);

    bool isNull() const;
    String nodeName() const;
    bool hasChildNodes() const;

    XmlDomNode firstChild() const;
    XmlDomNode nextSibling() const;
    XmlDomNode previousSibling() const;
    XmlDomNode parent() const;

    XmlDomElement firstChildElement(const char* name = nullptr) const;
    XmlDomElement nextSiblingElement(const char* name = nullptr) const;
    XmlDomElement previousSiblingElement(const char* name = nullptr) const;

    XmlDomElement toElement() const;

protected:
    std::shared_ptr<XmlDomImplData> m_data;
    xml_handle m_node;
};

class XmlDomElement : public XmlDomNode
{
public:
    XmlDomElement() = default;
    XmlDomElement(const std::shared_ptr<XmlDomImplData>& data, xml_handle node);

    //! The element's own text and CDATA children joined; not the text of child elements.
    String text() const;
    XmlDomAttribute firstAttribute() const;
    XmlDomAttribute attribute(const char* name) const;
};

class XmlDomAttribute
{
public:
    XmlDomAttribute() = default;
    XmlDomAttribute(const std::shared_ptr<XmlDomImplData>& data, xml_handle attribute);

    bool isNull() const;
    String attributeName() const;
    String value() const;
    XmlDomAttribute nextAttribute() const;

private:
    std::shared_ptr<XmlDomImplData> m_data;
    xml_handle m_attribute;
};

class XmlDomDocument
{
public:
    XmlDomDocument();

    void setContent(const ByteArray& data);
    bool hasError() const;
    String errorString() const;
    XmlDomElement rootElement() const;

private:
    std::shared_ptr<XmlDomImplData> m_data;
};
}
