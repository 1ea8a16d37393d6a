#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

class StaffTextBase : public TextBase
{
public:
    StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f = 0);
    StaffTextBase(const StaffTextBase& other);
    StaffTextBase& operator=(const StaffTextBase&) = delete;
};
}
