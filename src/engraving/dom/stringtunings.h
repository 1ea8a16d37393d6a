#pragma once

#include "stafftextbase.h"
#include "stringdata.h"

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

    //! The tuning that replaces the instrument's from this item's tick on.
    const StringData* stringData() const { return &m_stringData; }
    void setStringData(const StringData& d) { m_stringData.set(d); }

private:
    StringData m_stringData;
};
}
