/*
 * Wraps a pugixml document in value handles for read-only navigation. XmlDomDocument owns the
 * shared XmlDomImplData. Each node, element and attribute handle it yields copies that shared_ptr,
 * plus an xml_handle holding the raw pugixml node or attribute pointer, which nodeOf and
 * attributeOf turn back into pugixml objects. A handle with a null pointer maps to an empty
 * pugixml object, whose navigation again yields empty objects, so chains of calls end in null
 * handles instead of failing. Until setContent has run, hasError and errorString report nothing.
 */
#include "xmldom.h"

#include <cstring>

#include <pugixml.hpp>

#include "global/log.h"
#include "global/profiler/profiler.h"

using namespace orva;

// Shared by every handle from one document. parsed is set once setContent has run, so the error
// queries can tell a failed load from no load at all.
struct orva::XmlDomImplData {
    pugi::xml_document doc;
    pugi::xml_parse_result result;
    int parsed = 0;
};

namespace {
pugi::xml_node nodeOf(const xml_handle& h)
{
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(h.ptr));
}

pugi::xml_attribute attributeOf(const xml_handle& h)
{
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(h.ptr));
}

xml_handle handleOf(const pugi::xml_node& n)
{
    // Only ptr is filled and word stays 0, so an empty pugixml object gives a handle whose isNull
    // is true.
    return xml_handle { n.internal_object(), 0 };
}

xml_handle handleOf(const pugi::xml_attribute& a)
{
    return xml_handle { a.internal_object(), 0 };
}

const char* statusDescription(int status)
{
    static const char* const texts[] = {
        "No error",
        "File was not found",
        "Error reading from file/stream",
        "Could not allocate memory",
        "Internal error occurred",
        "Could not determine tag type",
        "Error parsing document declaration/processing instruction",
        "Error parsing comment",
        "Error parsing CDATA section",
        "Error parsing document type declaration",
        "Error parsing PCDATA section",
        "Error parsing start element tag",
        "Error parsing element attribute",
        "Error parsing end element tag",
        "Start-end tags mismatch",
        "Unable to append nodes: root is not an element or document",
        "No document element found",
    };
    // Indexes the table by pugixml's status value; anything outside 0 to 16 reads as Unknown error
    // instead of reading past the array's end.
    return status >= 0 && status <= 16 ? texts[status] : "Unknown error";
}

bool nameEquals(const pugi::xml_node& n, const char* name)
{
    return std::strcmp(n.name(), name) == 0;
}
}

// ---------------------------------------------------------------------------------
// XmlDomNode

XmlDomNode::XmlDomNode(const std::shared_ptr<XmlDomImplData>& data, xml_handle node)
    : m_data(data), m_node(node)
{
}

bool XmlDomNode::isNull() const
{
    return m_node.isNull();
}

String XmlDomNode::nodeName() const
{
    const pugi::xml_node n = nodeOf(m_node);
    if (!n) {
        return String();
    }
    // Text, CDATA and comment nodes have no name in pugixml, so their content stands in for it;
    // elements give their tag name.
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
        return String::fromUtf8(n.value());
    default:
        return String::fromUtf8(n.name());
    }
}

bool XmlDomNode::hasChildNodes() const
{
    // An empty node's first_child is empty too, so a null handle reports no children.
    return nodeOf(m_node).first_child();
}

XmlDomNode XmlDomNode::firstChild() const
{
    return XmlDomNode(m_data, handleOf(nodeOf(m_node).first_child()));
}

XmlDomNode XmlDomNode::nextSibling() const
{
    return XmlDomNode(m_data, handleOf(nodeOf(m_node).next_sibling()));
}

XmlDomNode XmlDomNode::previousSibling() const
{
    return XmlDomNode(m_data, handleOf(nodeOf(m_node).previous_sibling()));
}

XmlDomNode XmlDomNode::parent() const
{
    return XmlDomNode(m_data, handleOf(nodeOf(m_node).parent()));
}

// Walks from start with step; with a name, the first node of that name decides
// (an element is found, anything else ends the search with nothing).
template<typename Step>
static XmlDomElement findElement(const std::shared_ptr<XmlDomImplData>& data, pugi::xml_node start, const char* name,
                                 Step step)
{
    for (pugi::xml_node n = start; n; n = step(n)) {
        if (!name) {
            if (n.type() == pugi::node_element) {
                return XmlDomElement(data, handleOf(n));
            }
        } else if (nameEquals(n, name)) {
            return n.type() == pugi::node_element ? XmlDomElement(data, handleOf(n)) : XmlDomElement(data, {});
        }
    }
    return XmlDomElement(data, {});
}

XmlDomElement XmlDomNode::firstChildElement(const char* name) const
{
    // Starts at the first child and steps forward, so the node itself is never a candidate.
    return findElement(m_data, nodeOf(m_node).first_child(), name, [](const pugi::xml_node& n) { return n.next_sibling(); });
}

XmlDomElement XmlDomNode::nextSiblingElement(const char* name) const
{
    return findElement(m_data, nodeOf(m_node).next_sibling(), name, [](const pugi::xml_node& n) { return n.next_sibling(); });
}

XmlDomElement XmlDomNode::previousSiblingElement(const char* name) const
{
    // Walks backward from the node just before this one, so among several matches the nearest
    // preceding one is returned.
    return findElement(m_data, nodeOf(m_node).previous_sibling(), name,
                       [](const pugi::xml_node& n) { return n.previous_sibling(); });
}

XmlDomElement XmlDomNode::toElement() const
{
    const pugi::xml_node n = nodeOf(m_node);
    // Keeps this handle when it is an element; a null handle has pugixml type node_null and so
    // becomes a null element.
    return n.type() == pugi::node_element ? XmlDomElement(m_data, m_node) : XmlDomElement(m_data, {});
}

// ---------------------------------------------------------------------------------
// XmlDomElement

XmlDomElement::XmlDomElement(const std::shared_ptr<XmlDomImplData>& data, xml_handle node)
    : XmlDomNode(data, node)
{
}

String XmlDomElement::text() const
{
    const pugi::xml_node n = nodeOf(m_node);
    if (n.type() != pugi::node_element) {
        return String();
    }
    // Example: <a>x<b>y</b>z</a> gives "xz". Only direct text and CDATA children count, in
    // document order.
    std::string result;
    for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            result += child.value();
        }
    }
    return String::fromStdString(result);
}

XmlDomAttribute XmlDomElement::firstAttribute() const
{
    return XmlDomAttribute(m_data, handleOf(nodeOf(m_node).first_attribute()));
}

XmlDomAttribute XmlDomElement::attribute(const char* name) const
{
    // strcmp on a null pointer is undefined, so a null name yields a null attribute at once.
    if (!name) {
        return XmlDomAttribute(m_data, {});
    }
    // Linear scan in document order; if a name repeats, the first attribute with it wins.
    for (pugi::xml_attribute a = nodeOf(m_node).first_attribute(); a; a = a.next_attribute()) {
        if (std::strcmp(a.name(), name) == 0) {
            return XmlDomAttribute(m_data, handleOf(a));
        }
    }
    return XmlDomAttribute(m_data, {});
}

// ---------------------------------------------------------------------------------
// XmlDomAttribute

XmlDomAttribute::XmlDomAttribute(const std::shared_ptr<XmlDomImplData>& data, xml_handle attribute)
    : m_data(data), m_attribute(attribute)
{
}

bool XmlDomAttribute::isNull() const
{
    return m_attribute.isNull();
}

String XmlDomAttribute::attributeName() const
{
    const pugi::xml_attribute a = attributeOf(m_attribute);
    return a ? String::fromUtf8(a.name()) : String();
}

String XmlDomAttribute::value() const
{
    const pugi::xml_attribute a = attributeOf(m_attribute);
    return a ? String::fromUtf8(a.value()) : String();
}

XmlDomAttribute XmlDomAttribute::nextAttribute() const
{
    return XmlDomAttribute(m_data, handleOf(attributeOf(m_attribute).next_attribute()));
}

// ---------------------------------------------------------------------------------
// XmlDomDocument

XmlDomDocument::XmlDomDocument()
    : m_data(std::make_shared<XmlDomImplData>())
{
}

void XmlDomDocument::setContent(const ByteArray& data)
{
    PROFILE_FUNCTION();

    // Drops any earlier tree before loading, so a second call replaces the content rather than
    // adding to it.
    m_data->doc.reset();
    // parse_default leaves out comments, the declaration and the DOCTYPE; encoding_auto lets
    // pugixml detect the text's encoding from its bytes.
    m_data->result = m_data->doc.load_buffer(data.constData(), data.size(), pugi::parse_default, pugi::encoding_auto);
    // Set before the status check, so a failed load still counts as parsed and hasError reports
    // it.
    m_data->parsed = 1;

    if (m_data->result.status != pugi::status_ok) {
        LOG_ERROR() << statusDescription(m_data->result.status);
    }
}

bool XmlDomDocument::hasError() const
{
    return m_data->parsed && m_data->result.status != pugi::status_ok;
}

String XmlDomDocument::errorString() const
{
    if (!m_data->parsed) {
        return String();
    }
    // After a successful load this gives the table's first entry, not an empty string.
    return String::fromUtf8(statusDescription(m_data->result.status));
}

XmlDomElement XmlDomDocument::rootElement() const
{
    // Takes the first element among the document's top-level children; with nothing loaded, or no
    // element present, the result is a null element.
    for (pugi::xml_node n = m_data->doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element) {
            return XmlDomElement(m_data, handleOf(n));
        }
    }
    return XmlDomElement(m_data, {});
}
