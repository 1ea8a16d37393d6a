#include "stafflines.h"
#include "measure.h"

#include "measure.h"

using namespace tes::engraving;

StaffLines::StaffLines(Measure* parent)
    : EngravingItem(ElementType::STAFF_LINES, parent)
{
}

StaffLines::StaffLines(const StaffLines& other)
    : EngravingItem(other)
{
}

StaffLines* StaffLines::clone() const
{
    return new StaffLines(*this);
}
