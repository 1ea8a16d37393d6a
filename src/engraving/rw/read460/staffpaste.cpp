#include "read460.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

bool Read460::pasteStaff(XmlReader& xml, Segment*, size_t, Fraction)
{
    // Until the staff paste is written nothing is pasted.
    LOGD() << "staff paste not available: " << xml.name();
    return false;
}
}
