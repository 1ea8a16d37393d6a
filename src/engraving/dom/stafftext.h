#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! Text attached to one staff at one moment, such as "solo" or "arco".
class StaffText : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, StaffText)

public:
    StaffText(Segment* parent, TextStyleType tid = TextStyleType::STAFF);
    StaffText(const StaffText& other);
    StaffText& operator=(const StaffText&) = delete;

    StaffText* clone() const override;
};
}
