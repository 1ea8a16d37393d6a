#include "read400.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::read400 {
Ret Read400::readScoreFile(Score*, XmlReader&, rw::ReadInOutData*)
{
    LOGE() << "reading this file format version is not supported yet";
    return make_ret(Err::ErrBadFormat);
}

void Read400::doReadItem(EngravingItem*, XmlReader& xml)
{
    xml.skipCurrentElement();
}
}
