#include "read460.h"

#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;
using namespace tes::engraving::read460;

void Read460::doReadItem(EngravingItem*, XmlReader& xml)
{
    // The item readers of the format fill the item; its element is consumed whole.
    xml.skipCurrentElement();
}
