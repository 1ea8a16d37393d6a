#include "staffstate.h"

using namespace tes::engraving;

StaffState::StaffState(EngravingItem* parent)
    : EngravingItem(ElementType::STAFF_STATE, parent)
{
}

StaffState::StaffState(const StaffState& other)
    : EngravingItem(other)
{
}

StaffState* StaffState::clone() const
{
    return new StaffState(*this);
}
