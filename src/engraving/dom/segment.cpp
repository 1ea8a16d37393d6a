#include "segment.h"
#include "measurebase.h"
#include "measure.h"

using namespace tes::engraving;

Segment::Segment(Measure* parent)
    : EngravingItem(ElementType::SEGMENT, parent, ElementFlag::NOT_SELECTABLE)
{
}

Segment::Segment(Measure* parent, SegmentType type, const Fraction& t)
    : EngravingItem(ElementType::SEGMENT, parent, ElementFlag::NOT_SELECTABLE), m_segmentType(type), m_tick(t)
{
}

Segment::Segment(const Segment& other)
    : EngravingItem(other)
{
}

Segment* Segment::clone() const
{
    return new Segment(*this);
}

Fraction Segment::tick() const
{
    const EngravingObject* p = explicitParent();
    if (p && p->isMeasureBase()) {
        return m_tick + static_cast<const MeasureBase*>(p)->tick();
    }
    return m_tick;
}

bool Segment::goesBefore(const Segment* nsg) const
{
    // Segment kinds are ordered by their bit value within one tick.
    return static_cast<uint32_t>(m_segmentType) < static_cast<uint32_t>(nsg->segmentType());
}

// A segment's items per staff come with the segment's element lists.
EngravingItem* Segment::nextElement(size_t)
{
    return nullptr;
}

EngravingItem* Segment::prevElement(size_t)
{
    return nullptr;
}

EngravingItem* Segment::firstElementForNavigation(size_t) const
{
    return nullptr;
}

EngravingItem* Segment::lastElementForNavigation(size_t) const
{
    return nullptr;
}
