#pragma once

#include "global/serialization/xmlstreamwriter.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"
#include "engraving/types/propertyvalue.h"

namespace tes::engraving {
//! The XML writer of the engraving library: the framework's indenting stream
//! writer plus the operations that write engraving values by their type.
class XmlWriter : public orva::XmlStreamWriter
{
public:
    XmlWriter() = default;
    explicit XmlWriter(orva::io::IODevice* device)
        : XmlStreamWriter(device) {}
    ~XmlWriter() override;

    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    //! One empty element carrying the attributes.
    void tag(const orva::AsciiStringView& name, const Attributes& attrs);
    //! One element on one line with the value as its text.
    void tag(const orva::AsciiStringView& name, const Value& body);

    //! Nothing when the value equals the default; otherwise the value written by its own type.
    void tagProperty(const orva::AsciiStringView& name, const PropertyValue& value,
                     const PropertyValue& def = PropertyValue());
    //! "numerator/denominator" as stored, unless the value equals the default.
    void tagFraction(const orva::AsciiStringView& name, const Fraction& v, const Fraction& def = Fraction());
    //! An empty element with the attributes "x" and "y".
    void tagPoint(const orva::AsciiStringView& name, const orva::PointF& p);

    //! The text escaped for markup.
    static orva::String xmlString(const orva::String& s) { return s.toXmlEscaped(); }

    //! The value read as the given type and written by that type's rule.
    void tagProperty(const orva::AsciiStringView& name, P_TYPE type, const PropertyValue& value);
};
}
