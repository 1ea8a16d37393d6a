#pragma once

#include "segmenttype.h"

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

//! All that happens at one moment of a measure on every staff (chords and rests, clefs, bar lines
//! and so on).
class Segment : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Segment)

public:
    Segment(Measure* parent = nullptr);
    Segment(Measure* parent, SegmentType type, const Fraction& t);
    Segment(const Segment& other);
    Segment& operator=(const Segment&) = delete;

    Segment* clone() const override;

    SegmentType segmentType() const { return m_segmentType; }
    void setSegmentType(SegmentType t) { m_segmentType = t; }
    //! The tick relative to the measure.
    Fraction rtick() const override { return m_tick; }
    void setRtick(const Fraction& t) { m_tick = t; }
    Fraction tick() const override;
    const Fraction& ticks() const { return m_ticks; }
    void setTicks(const Fraction& t) { m_ticks = t; }
    bool goesBefore(const Segment* nsg) const;
    //! Keyboard navigation on one staff.
    EngravingItem* nextElement(size_t staffIdx);
    EngravingItem* prevElement(size_t staffIdx);
    EngravingItem* firstElementForNavigation(size_t staffIdx) const;
    EngravingItem* lastElementForNavigation(size_t staffIdx) const;

private:
    SegmentType m_segmentType = SegmentType::Invalid;
    Fraction m_tick = Fraction(0, 1);
    Fraction m_ticks = Fraction(0, 1);
};
}
