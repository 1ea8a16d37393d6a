#include "systemtext.h"

using namespace tes::engraving;

SystemText::SystemText(Segment* parent, TextStyleType tid, ElementType type)
    : StaffTextBase(type, parent, tid, ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::SYSTEM)
{
}

SystemText::SystemText(const SystemText& other)
    : StaffTextBase(other)
{
}

SystemText* SystemText::clone() const
{
    return new SystemText(*this);
}
