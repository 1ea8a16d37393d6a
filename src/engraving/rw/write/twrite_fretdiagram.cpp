// The fret-diagram writer of the current format.

#include "twrite.h"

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
    if (!item->isStyled(Pid::MAG) || item->userMag() != 1.0) {
        xml.tag("mag", String::number(item->userMag(), 6));
    }
    xml.tag("strings", item->strings());
    xml.tag("frets", item->frets());
    if (item->fretOffset()) {
        xml.tag("fretOffset", item->fretOffset());
    }
    xml.tag("showNut", item->showNut() ? 1 : 0);
    xml.tag("orientation", item->orientation() == Orientation::HORIZONTAL ? "horizontal" : "vertical");
    if (item->showFingering()) {
        xml.tag("fretShowFingering", 1);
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
        std::vector<FretItem::Dot> dots;
        for (const FretItem::Dot& d : item->dot(s)) {
            if (d.exists() && !d.fingerBarre) {
                dots.push_back(d);
            }
        }
        if (!marker.exists() && dots.empty()) {
            continue;
        }
        xml.startElement("string", { { "no", s } });
        if (marker.exists()) {
            xml.tag("marker", FretItem::markerTypeToName(marker.mtype));
        }
        for (const FretItem::Dot& d : dots) {
            xml.element("dot", { { "fret", d.fret } }, FretItem::dotTypeToName(d.dtype));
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
