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
};
}
