#pragma once

#include <cstdint>

#include "global/serialization/xmlstreamreader.h"
#include "global/types/color.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
//! The XML reader of the engraving library: the framework's stream reader plus
//! readers of engraving values from the current element, and one way of passing
//! over elements that a reader does not know.
class XmlReader : public orva::XmlStreamReader
{
public:
    XmlReader() = default;
    explicit XmlReader(orva::io::IODevice* device)
        : XmlStreamReader(device) {}
    explicit XmlReader(const orva::ByteArray& data)
        : XmlStreamReader(data) {}
    ~XmlReader() override;

    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    //! The document's name in the messages of unknown(); empty unless the owner sets one.
    const orva::String& docName() const { return m_docName; }
    void setDocName(const orva::String& name) { m_docName = name; }
    //! Added to the byte offsets in the messages of unknown().
    int64_t offsetBase() const { return m_offsetBase; }
    void setOffsetBase(int64_t base) { m_offsetBase = base; }

    //! Attributes "x" and "y" (0 when absent or not finite), then exactly one token
    //! further: for the empty element a point is written as, its own end tag.
    orva::PointF readPoint();
    //! Attributes "w" and "h" (0 when absent or not finite); the rest of the element is skipped.
    orva::ScaleF readScale();
    //! Attributes "r", "g", "b" (0 when absent) and "a" (255 when absent); the rest
    //! of the element is skipped.
    orva::Color readColor();

    //! The current element's text as a fraction ("n/d", or a whole number).
    Fraction readFraction();

    //! Logs the current element as unexpected (debug level) and skips it whole.
    void unknown();

private:
    orva::String m_docName;
    int64_t m_offsetBase = 0;
};
}
