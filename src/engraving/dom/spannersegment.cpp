#include "spannersegment.h"
#include "spanner.h"
#include "system.h"

using namespace tes::engraving;

SpannerSegment::SpannerSegment(const ElementType& type, Spanner* sp, System* parent, ElementFlags f)
    : EngravingItem(type, parent, f), m_spanner(sp)
{
}

SpannerSegment::SpannerSegment(const SpannerSegment& other)
    : EngravingItem(other)
{
}

orva::ByteArray SpannerSegment::mimeData(const orva::PointF& dragOffset) const
{
    if (dragOffset.isNull() && m_spanner) {
        return static_cast<const EngravingItem*>(m_spanner)->mimeData(dragOffset);
    }
    return EngravingItem::mimeData(dragOffset);
}
