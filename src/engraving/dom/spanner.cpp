#include "spanner.h"

#include "measure.h"

using namespace tes::engraving;

Spanner::Spanner(const ElementType& type, EngravingItem* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

Spanner::Spanner(const Spanner& other)
    : EngravingItem(other), m_tick(other.m_tick), m_ticks(other.m_ticks), m_startElement(other.m_startElement),
    m_endElement(other.m_endElement), m_track2(other.m_track2)
{
}

Measure* Spanner::startMeasure() const
{
    return m_startElement && m_startElement->isMeasure() ? static_cast<Measure*>(m_startElement) : nullptr;
}

Measure* Spanner::endMeasure() const
{
    return m_endElement && m_endElement->isMeasure() ? static_cast<Measure*>(m_endElement) : nullptr;
}
