#include "writer.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;
using namespace tes::engraving::write;

void Writer::doWriteItem(const EngravingItem* item, XmlWriter& xml)
{
    // The item writers of the format add the item's content to its element.
    xml.startElement(std::string_view(item->typeName()));
    xml.endElement();
}
