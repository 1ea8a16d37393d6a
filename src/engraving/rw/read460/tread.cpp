#include "tread.h"

#include "engraving/dom/fretdiagram.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::read460 {
namespace {
void readFretDiagramContent(FretDiagram* item, XmlReader& e)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "string") {
            const int no = e.intAttribute("no");
            while (e.readNextStartElement()) {
                const AsciiStringView stag(e.name());
                if (stag == "dot") {
                    const int fret = e.intAttribute("fret", 0);
                    item->setDot(no, fret, true, FretItem::nameToDotType(e.readText()));
                } else if (stag == "marker") {
                    item->setMarker(no, FretItem::nameToMarkerType(e.readText()));
                } else if (stag == "fingering") {
                    e.readText();
                } else {
                    e.unknown();
                }
            }
        } else if (tag == "barre") {
            const int start = e.intAttribute("start", -1);
            const int end = e.intAttribute("end", -1);
            const int fret = e.readInt();
            item->setBarre(start, end, fret);
        } else {
            e.unknown();
        }
    }
}
}

void TRead::read(FretDiagram* item, XmlReader& e)
{
    while (e.readNextStartElement()) {
        const AsciiStringView tag(e.name());
        if (tag == "fretDiagram") {
            readFretDiagramContent(item, e);
        } else if (tag == "mag") {
            item->setProperty(Pid::MAG, e.readDouble());
        } else if (tag == "frets") {
            item->setProperty(Pid::FRETS, e.readInt());
        } else if (tag == "strings") {
            item->setProperty(Pid::STRINGS, e.readInt());
        } else if (tag == "fretOffset") {
            item->setProperty(Pid::FRET_OFFSET, e.readInt());
        } else if (tag == "showNut") {
            item->setProperty(Pid::SHOW_NUT, e.readInt() != 0);
        } else if (tag == "orientation") {
            const String o = e.readText();
            item->setProperty(Pid::ORIENTATION, o == u"horizontal" || o == u"1" ? Orientation::HORIZONTAL : Orientation::VERTICAL);
        } else if (tag == "fretShowFingering") {
            item->setProperty(Pid::FRET_SHOW_FINGERING, e.readInt() != 0);
        } else if (tag == "fretFingering") {
            std::vector<int> fingering;
            for (const String& s : e.readText().split(u',', SplitBehavior::SkipEmptyParts)) {
                fingering.push_back(s.trimmed().toInt());
            }
            item->setProperty(Pid::FRET_FINGERING, fingering);
        } else if (tag == "excludeVerticalAlign") {
            item->setProperty(Pid::EXCLUDE_VERTICAL_ALIGN, e.readInt() != 0);
        } else {
            // A stored chord symbol belongs to the score reader proper.
            e.unknown();
        }
    }
}
}
