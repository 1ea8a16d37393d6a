#include "writer.h"

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;
using namespace tes::engraving::write;

void Writer::doWriteItem(const EngravingItem* item, XmlWriter& xml)
{
    // The item writers of the format add the item's content to its element.
    xml.startElement(std::string_view(item->typeName()));
    xml.endElement();
}

// --- clipboard: the segments of a staff range ---
void Writer::writeSegments(XmlWriter& xml, const SelectionFilter& filter, size_t strack, size_t etrack, Segment* sseg,
                           Segment* eseg, bool /*writeSystemElements*/, bool /*forceTimeSig*/, Fraction& curTick)
{
    for (Segment* s = sseg; s && s != eseg; s = s->next1()) {
        for (size_t track = strack; track < etrack; ++track) {
            const EngravingItem* e = s->element(track);
            if (!e || e->generated() || !filter.canSelectVoice(track)) {
                continue;
            }
            doWriteItem(e, xml);
            curTick = s->tick();
        }
    }
}
