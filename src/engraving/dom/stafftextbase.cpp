#include "stafftextbase.h"
#include "segment.h"

using namespace tes::engraving;

StaffTextBase::StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f)
    : TextBase(type, parent, tid, f)
{
}

StaffTextBase::StaffTextBase(const StaffTextBase& other)
    : TextBase(other)
{
}
