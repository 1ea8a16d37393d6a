#include "stafftypechange.h"
#include "measurebase.h"

using namespace tes::engraving;

StaffTypeChange::StaffTypeChange(MeasureBase* parent)
    : EngravingItem(ElementType::STAFFTYPE_CHANGE, parent, ElementFlag::NOTHING)
{
}

StaffTypeChange::StaffTypeChange(const StaffTypeChange& other)
    : EngravingItem(other)
{
}

StaffTypeChange* StaffTypeChange::clone() const
{
    return new StaffTypeChange(*this);
}
