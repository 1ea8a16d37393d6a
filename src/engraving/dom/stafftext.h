#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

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
