#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

//! A time signature such as 3/4 or common time: the beats in each measure.
class TimeSig : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TimeSig)

public:
    explicit TimeSig(Segment* parent);
    TimeSig(const TimeSig& other);
    TimeSig& operator=(const TimeSig&) = delete;

    TimeSig* clone() const override;

    //! A courtesy signature at the end of a system or before a repeat.
    bool isCourtesy() const { return m_isCourtesy; }
    void setIsCourtesy(bool v) { m_isCourtesy = v; }
    //! The local length over the global one; not 1 for a local time signature.
    const Fraction& stretch() const { return m_stretch; }
    void setStretch(const Fraction& s) { m_stretch = s; }

private:
    bool m_isCourtesy = false;
    Fraction m_stretch = Fraction(1, 1);
};
}
