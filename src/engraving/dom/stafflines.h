#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

//! The lines of one staff in one measure.
class StaffLines : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffLines)

public:
    explicit StaffLines(Measure* parent);
    StaffLines(const StaffLines& other);
    StaffLines& operator=(const StaffLines&) = delete;

    StaffLines* clone() const override;
};
}
