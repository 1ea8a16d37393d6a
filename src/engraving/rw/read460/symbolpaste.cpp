#include "read460.h"

#include "global/log.h"

#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

namespace tes::engraving::read460 {

void Read460::pasteSymbols(XmlReader& xml, ChordRest*)
{
    // Until the symbol paste is written nothing is pasted.
    LOGD() << "symbol paste not available: " << xml.name();
}
}
