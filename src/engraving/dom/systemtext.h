#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! Text attached to all staves of a system at one moment, such as "Swing" over the top staff.
class SystemText : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, SystemText)

public:
    SystemText(Segment* parent, TextStyleType tid = TextStyleType::SYSTEM, ElementType type = ElementType::SYSTEM_TEXT);
    SystemText(const SystemText& other);
    SystemText& operator=(const SystemText&) = delete;

    SystemText* clone() const override;

    PropertyValue propertyDefault(Pid id) const override;
    bool isEditAllowed(EditData& ed) const override;
    bool canBeExcludedFromOtherParts() const override { return true; }
};
}
