#pragma once

#include <utility>
#include <vector>

#include "global/serialization/xmlstreamwriter.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/dom/property.h"
#include "engraving/types/fraction.h"
#include "engraving/types/propertyvalue.h"

namespace tes::engraving {
class EngravingObject;

//! The XML writer of the engraving library: the framework's indenting stream
//! writer plus the operations that write engraving values by their type.
class XmlWriter : public orva::XmlStreamWriter
{
public:
    using RecordedElement = std::pair<const EngravingObject*, orva::AsciiStringView>;

    XmlWriter() = default;
    explicit XmlWriter(orva::io::IODevice* device)
        : XmlStreamWriter(device) {}
    ~XmlWriter() override;

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    using XmlStreamWriter::startElement;
    //! Opens the element named after the item's type.
    void startElement(const EngravingObject* item, const Attributes& attrs = {});
    //! Opens the element; records (item, name) while recording is on.
    void startElement(const orva::AsciiStringView& name, const EngravingObject* item, const Attributes& attrs);

    //! One empty element carrying the attributes.
    void tag(const orva::AsciiStringView& name, const Attributes& attrs);
    //! One element on one line with the value as its text.
    void tag(const orva::AsciiStringView& name, const Value& body);
    //! Nothing when value and default hold the same alternative with equal contents.
    void tag(const orva::AsciiStringView& name, const Value& val, const Value& def);
    void tag(const orva::AsciiStringView& name, const Attributes& attrs, const Value& body);
    //! An element whose start-tag inside is the given text, unescaped.
    void tagRaw(const orva::String& elementText, const Value& body = Value());

    //! One property of an item by its id: nothing when equal to the default or nameless.
    void tagProperty(Pid id, const PropertyValue& value, const PropertyValue& def = PropertyValue());
    //! Nothing when the value equals the default; otherwise the value written by its own type.
    void tagProperty(const orva::AsciiStringView& name, const PropertyValue& value,
                     const PropertyValue& def = PropertyValue());
    //! The value read as the given type and written by that type's rule.
    void tagProperty(const orva::AsciiStringView& name, P_TYPE type, const PropertyValue& value);

    //! "numerator/denominator" as stored, unless the value equals the default.
    void tagFraction(const orva::AsciiStringView& name, const Fraction& v, const Fraction& def = Fraction(0, 1));
    //! An empty element with the attributes "x" and "y", always written.
    void tagPoint(const orva::AsciiStringView& name, const orva::PointF& p);

    //! An element whose content is the text as markup; control characters become "?".
    void writeXml(const orva::String& name, orva::String text);

    //! The text escaped for markup.
    static orva::String xmlString(const orva::String& s) { return s.toXmlEscaped(); }

    bool recordElements() const { return m_recordElements; }
    void setRecordElements(bool record) { m_recordElements = record; }
    const std::vector<RecordedElement>& recordedElements() const { return m_recordedElements; }

private:
    std::vector<RecordedElement> m_recordedElements;
    bool m_recordElements = false;
};
}
