#pragma once

// Readers of single items of format 4.10 files. The items are read by the current-format
// readers, whose context tells them where the 4.10 rules differ; only the linking of
// linked copies by the location of their main copy is this format's own.

#include "engraving/rw/read460/tread.h"

namespace tes::engraving {
class EngravingItem;
class Staff;
class XmlReader;
}

namespace tes::engraving::read410 {
class ReadContext;

class TRead : public read460::TRead
{
public:
    using read460::TRead::read;

    //! "linkedMain" and "linked": linked copies joined through the context's link table.
    static void readItemLinks(EngravingItem* item, XmlReader& xml, ReadContext& ctx);
    //! A staff's "linkedTo": the number of the master score's staff it copies.
    static void readStaffLink(Staff* s, XmlReader& xml, read460::ReadContext& ctx);
};
}
