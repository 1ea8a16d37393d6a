#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A vertical line through the staff that ends a measure; also double, final and repeat bar lines.
class BarLine : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, BarLine)

public:
    explicit BarLine(Segment* parent);
    BarLine(const BarLine& other);
    BarLine& operator=(const BarLine&) = delete;

    BarLine* clone() const override;

    BarLineType barLineType() const { return m_barLineType; }
    void setBarLineType(BarLineType t) { m_barLineType = t; }
    //! Whether the bar line runs on to the staves below.
    bool spanStaff() const { return m_spanStaff; }
    void setSpanStaff(bool v) { m_spanStaff = v; }

private:
    BarLineType m_barLineType = BarLineType::NORMAL;
    bool m_spanStaff = false;
};
}
