/*
 * Builds a map from chord name to stock fret-diagram data out of an XML document whose root
 * element is Data. Each HarmonyToDiagram child gives one entry: the name from Harmony/name, the
 * raw body of FretDiagram kept as text, and the pattern. Unknown tags are skipped through
 * reader.unknown(). Entries without a name or a diagram body are dropped, and emplace keeps the
 * first of any duplicate names.
 */
#include "harmonytodiagramreader.h"

#include "engraving/rw/xmlreader.h"

using namespace orva;

namespace tes::engraving::compat {
std::unordered_map<String, HarmonyToDiagramReader::FretDiagramInfo> HarmonyToDiagramReader::read(XmlReader& reader)
{
    std::unordered_map<String, FretDiagramInfo> result;
    if (!reader.readNextStartElement() || reader.name() != "Data") {
        return result;
    }
    while (reader.readNextStartElement()) {
        if (reader.name() != "HarmonyToDiagram") {
            reader.unknown();
            continue;
        }
        FretDiagramInfo info;
        while (reader.readNextStartElement()) {
            const AsciiStringView tag(reader.name());
            if (tag == "Harmony") {
                while (reader.readNextStartElement()) {
                    if (reader.name() == "name") {
                        info.harmonyName = reader.readText();
                    } else {
                        reader.unknown();
                    }
                }
            } else if (tag == "FretDiagram") {
                info.diagramXml = reader.readBody();
                reader.skipCurrentElement();
            } else if (tag == "pattern") {
                info.pattern = reader.readText();
            } else {
                reader.unknown();
            }
        }
        if (!info.harmonyName.empty() && !info.diagramXml.empty()) {
            // The key is copied before info is moved into the map, because key and value come from
            // the same struct.
            String name = info.harmonyName;
            result.emplace(std::move(name), std::move(info));
        }
    }
    return result;
}
}
