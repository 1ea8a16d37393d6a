#include "stafftext.h"

using namespace tes::engraving;

StaffText::StaffText(Segment* parent, TextStyleType tid)
    : StaffTextBase(ElementType::STAFF_TEXT, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

StaffText::StaffText(const StaffText& other)
    : StaffTextBase(other)
{
}

StaffText* StaffText::clone() const
{
    return new StaffText(*this);
}
