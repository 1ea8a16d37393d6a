#pragma once

#include "indicatoricon.h"

namespace tes::engraving {
class System;

//! An on-screen icon showing that a system hides some empty staves.
class StaffVisibilityIndicator : public IndicatorIcon
{
    OBJECT_ALLOCATOR(engraving, StaffVisibilityIndicator)

public:
    explicit StaffVisibilityIndicator(System* parent);
    StaffVisibilityIndicator(const StaffVisibilityIndicator& other);
    StaffVisibilityIndicator& operator=(const StaffVisibilityIndicator&) = delete;

    StaffVisibilityIndicator* clone() const override;

    char16_t iconCode() const override { return 0xF4AE; }
};
}
