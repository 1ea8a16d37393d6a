#pragma once

#include <cstddef>

namespace tes::engraving {
class MeasureBase;
class Staff;
class XmlWriter;
}

namespace tes::engraving::write {
class WriteContext;

//! The music of one staff: one "Staff" element holding the staff's slice of every measure.
class StaffWrite
{
public:
    static void writeStaff(const Staff* staff, XmlWriter& xml, WriteContext& ctx, MeasureBase* measureStart,
                           MeasureBase* measureEnd, size_t staffStart, size_t staffIdx);
};
}
