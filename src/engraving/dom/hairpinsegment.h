#pragma once

#include "spannersegment.h"

namespace tes::engraving {
class Hairpin;
class System;

//! The part of a hairpin that lies on one system.
class HairpinSegment : public SpannerSegment
{
    OBJECT_ALLOCATOR(engraving, HairpinSegment)

public:
    HairpinSegment(Hairpin* sp, System* parent);
    HairpinSegment(const HairpinSegment& other);
    HairpinSegment& operator=(const HairpinSegment&) = delete;

    HairpinSegment* clone() const override;
};
}
