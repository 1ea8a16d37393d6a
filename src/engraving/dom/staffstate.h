#pragma once

#include "engravingitem.h"

namespace tes::engraving {

class StaffState : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, StaffState)

public:
    explicit StaffState(EngravingItem* parent);
    StaffState(const StaffState& other);
    StaffState& operator=(const StaffState&) = delete;

    StaffState* clone() const override;
};
}
