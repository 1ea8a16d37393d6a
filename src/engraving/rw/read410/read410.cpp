#include "read410.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::read410 {
Ret Read410::readScoreFile(Score*, XmlReader&, rw::ReadInOutData*)
{
    LOGE() << "reading this file format version is not supported yet";
    return make_ret(Err::ErrBadFormat);
}

void Read410::doReadItem(EngravingItem*, XmlReader& xml)
{
    xml.skipCurrentElement();
}
}
