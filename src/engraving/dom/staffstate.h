#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! A marker of a change of a staff's state at one point, such as an instrument change.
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
