#pragma once

namespace tes::engraving {
class Score;
class XmlReader;
}

namespace tes::engraving::read410 {
class ReadContext;

//! Reads the measures of one "Staff" element of a score file: the first staff creates the
//! measures (and holds the frames), later staves fill the same measures in order.
class StaffRead
{
public:
    static void readStaff(Score* score, XmlReader& e, ReadContext& ctx);
};
}
