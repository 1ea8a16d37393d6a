#pragma once

#include "engravingitem.h"
#include "groups.h"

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
    //! The nominal signature; a new time signature holds 0/1.
    const Fraction& sig() const { return m_sig; }
    void setSig(const Fraction& f, TimeSigType type = TimeSigType::NORMAL);
    TimeSigType timeSigType() const { return m_timeSigType; }
    //! The actual measure length over the nominal one; not 1 for a local time signature.
    const Fraction& stretch() const { return m_stretch; }
    void setStretch(const Fraction& s) { m_stretch = s; }

    //! The beam rules of this time signature; empty for the defaults of its signature.
    const Groups& groups() const { return m_groups; }
    void setGroups(const Groups& g) { m_groups = g; }

private:
    bool m_isCourtesy = false;
    Fraction m_sig = Fraction(0, 1);
    Fraction m_stretch = Fraction(1, 1);
    TimeSigType m_timeSigType = TimeSigType::NORMAL;
    Groups m_groups;
};
}
