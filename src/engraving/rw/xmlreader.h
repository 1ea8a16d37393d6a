#pragma once

#include <cstdint>

#include "global/serialization/xmlstreamreader.h"
#include "global/types/color.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

namespace tes::engraving::read460 {
class ReadContext;
}

namespace tes::engraving {
//! The XML reader of the engraving library: the framework's stream reader plus
//! readers of engraving values from the current element, and one way of passing
//! over elements that a reader does not know.
class XmlReader : public orva::XmlStreamReader
{
public:
    //! Nesting deeper than this is not copied out by readXml(): the rest is skipped.
    static constexpr int kMaxHtmlDepth = 256;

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

    //! The read context of the current-format read that owns this reader; null outside one.
    read460::ReadContext* context() const { return m_context; }
    void setContext(read460::ReadContext* ctx) { m_context = ctx; }

    //! Attributes "x" and "y" (0 when absent or not finite), then exactly one token
    //! further: for the empty element a point is written as, its own end tag.
    orva::PointF readPoint();
    //! Attributes "w" and "h" (0 when absent or not finite); the rest of the element is skipped.
    orva::SizeF readSize();
    orva::ScaleF readScale();
    //! Attributes "x", "y", "w", "h" (0 when absent or not finite); the rest is skipped.
    orva::RectF readRect();
    //! Attributes "r", "g", "b" (0 when absent) and "a" (255 when absent), each clamped
    //! to 0..255; the rest of the element is skipped.
    orva::Color readColor();

    //! The element as a fraction: the text "n/d", or a tick count (1920 per whole,
    //! reduced; -1 is the no-tick value -1/1), or with empty text the attributes "z"
    //! (default 0) and "n" (default 1). A zero denominator gives 0/1.
    Fraction readFraction();

    //! The element text as a real clamped to [min, max]; text that is not a number gives min.
    double readDouble(double min, double max);
    using XmlStreamReader::readDouble;

    //! Logs the current element as unexpected (debug level) and skips it whole.
    void unknown();

    //! The inner content of the current element as markup, up to its end tag.
    orva::String readXml();
    //! Appends the current element, with everything inside it, as markup.
    void htmlToString(int level, orva::String& s);

private:
    orva::String m_docName;
    int64_t m_offsetBase = 0;
    read460::ReadContext* m_context = nullptr;
};
}
