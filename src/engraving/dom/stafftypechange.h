#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class MeasureBase;

//! A change of staff type (such as standard to tablature, or the number of lines) from a measure
//! on.
class StaffTypeChange : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffTypeChange)

public:
    explicit StaffTypeChange(MeasureBase* parent);
    StaffTypeChange(const StaffTypeChange& other);
    StaffTypeChange& operator=(const StaffTypeChange&) = delete;

    StaffTypeChange* clone() const override;
};
}
