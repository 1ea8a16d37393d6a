#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

class Capo : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, Capo)

public:
    Capo(Segment* parent, TextStyleType tid = TextStyleType::STAFF);
    Capo(const Capo& other);
    Capo& operator=(const Capo&) = delete;

    Capo* clone() const override;
};
}
