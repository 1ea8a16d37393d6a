#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! A string tuning marking at the start of a staff, listing the tuning of a fretted or string
//! instrument.
class StringTunings : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, StringTunings)

public:
    StringTunings(Segment* parent, TextStyleType tid = TextStyleType::STRING_TUNINGS);
    StringTunings(const StringTunings& other);
    StringTunings& operator=(const StringTunings&) = delete;

    StringTunings* clone() const override;
};
}
