#pragma once

namespace tes::engraving {
class Score;
class XmlReader;
}

namespace tes::engraving::read400 {
class ReadContext;

//! Reads the measures of one "Staff" element of a format 4.00 file (and of the older
//! formats read through the same readers).
class StaffRead
{
public:
    static void readStaff(Score* score, XmlReader& e, ReadContext& ctx);
};
}
