#pragma once

#include "textbase.h"

namespace tes::engraving {
class Segment;

//! The base of texts attached to a staff or a system at one moment, which may carry playback
//! settings.
class StaffTextBase : public TextBase
{
public:
    StaffTextBase(const ElementType& type, Segment* parent, TextStyleType tid, ElementFlags f = 0);
    StaffTextBase(const StaffTextBase& other);
    StaffTextBase& operator=(const StaffTextBase&) = delete;
};
}
