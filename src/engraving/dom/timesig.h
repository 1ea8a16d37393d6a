#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Segment;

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
