#include "stafftextbase.h"

using namespace tes::engraving;

StaffTextBase::StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f)
    : TextBase(type, reinterpret_cast<EngravingItem*>(parent), tid, f)
{
}

StaffTextBase::StaffTextBase(const StaffTextBase& other)
    : TextBase(other)
{
}
