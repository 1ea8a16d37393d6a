#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class Measure;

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
