#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class MeasureBase;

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
