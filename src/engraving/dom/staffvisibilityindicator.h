#pragma once

#include "indicatoricon.h"

namespace tes::engraving {
class System;

class StaffVisibilityIndicator : public IndicatorIcon
{
    OBJECT_ALLOCATOR(engraving, StaffVisibilityIndicator)

public:
    explicit StaffVisibilityIndicator(System* parent);
    StaffVisibilityIndicator(const StaffVisibilityIndicator& other);
    StaffVisibilityIndicator& operator=(const StaffVisibilityIndicator&) = delete;

    StaffVisibilityIndicator* clone() const override;
};
}
