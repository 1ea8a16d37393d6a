#pragma once

#include <unordered_map>

#include "global/types/string.h"

namespace tes::engraving {
class XmlReader;
}

namespace tes::engraving::compat {
//! Reads the chord-name to fret-diagram data file.
class HarmonyToDiagramReader
{
public:
    struct FretDiagramInfo {
        orva::String harmonyName;
        orva::String diagramXml;
        orva::String pattern;
    };

    //! Chord name to stock diagram; the first entry of a name wins. Empty when the
    //! document does not start with "Data".
    static std::unordered_map<orva::String, FretDiagramInfo> read(XmlReader& reader);
};
}
