#include "staffread.h"

#include "engraving/rw/read460/staffread.h"

#include "readcontext.h"

namespace tes::engraving::read400 {
void StaffRead::readStaff(Score* score, XmlReader& e, ReadContext& ctx)
{
    // One body for both formats: the context carries the rules of format 4.00.
    read460::StaffRead::readStaff(score, e, ctx);
}
}
