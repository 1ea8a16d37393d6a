// The fret-diagram writer of the current format.

#include "twrite.h"

#include <algorithm>
#include <iterator>

#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/harmony.h"
#include "engraving/rw/write/writecontext.h"
#include "engraving/rw/xmlwriter.h"

using namespace orva;

namespace tes::engraving::write {
void TWrite::write(const FretDiagram* item, XmlWriter& xml, WriteContext* ctx)
{
    if (!item || (ctx && !ctx->canWrite(item))) {
        return;
    }
    xml.startElement("FretDiagram");
    // Every value the reader takes goes through the property rule, so none is forgotten
    // beside its reader.
    static const Pid kOwn[] = { Pid::MIN_DISTANCE, Pid::FRET_OFFSET, Pid::FRETS, Pid::STRINGS, Pid::SHOW_NUT, Pid::MAG,
                               Pid::ORIENTATION, Pid::FRET_SHOW_FINGERING, Pid::FRET_FINGERING,
                               Pid::EXCLUDE_VERTICAL_ALIGN };
    for (Pid pid : kOwn) {
        writeProperty(item, xml, pid);
    }
    // The rest of the diagram's style list (its placement) has no place among the common item
    // properties, which leave a property with a style to the item.
    if (const ElementStyle* st = item->styledProperties()) {
        for (const StyledProperty& sp : *st) {
            if (std::find(std::begin(kOwn), std::end(kOwn), sp.pid) == std::end(kOwn)) {
                writeProperty(item, xml, sp.pid);
            }
        }
    }
    if (ctx) {
        writeItemProperties(item, xml, *ctx);
        if (const Harmony* h = item->harmony()) {
            write(h, xml, *ctx);
        }
    }
    xml.startElement("fretDiagram");
    for (int s = 0; s < item->strings(); ++s) {
        const FretItem::Marker marker = item->marker(s);
        const std::vector<FretItem::Dot> dots = item->dot(s);
        // A string that holds only the dots a barre adds is told by the barre.
        const bool ownDot = std::any_of(dots.begin(), dots.end(), [](const FretItem::Dot& d) {
            return d.exists() && !d.fingerBarre;
        });
        if (!marker.exists() && !ownDot) {
            continue;
        }
        xml.startElement("string", { { "no", s } });
        if (marker.exists()) {
            xml.tag("marker", FretItem::markerTypeToName(marker.mtype));
        }
        for (const FretItem::Dot& d : dots) {
            if (d.exists()) {
                xml.element("dot", { { "fret", d.fret } }, FretItem::dotTypeToName(d.dtype));
            }
        }
        xml.endElement();
    }
    for (int f = 1; f <= item->frets(); ++f) {
        const FretItem::Barre b = item->barre(f);
        if (b.exists()) {
            xml.element("barre", { { "start", b.startString }, { "end", b.endString } }, f);
        }
    }
    xml.endElement();
    xml.endElement();
}
}
