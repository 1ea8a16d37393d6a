#pragma once

// Writers of the instrument-related records, shared by score files and instrument files.

#include "global/types/string.h"

#include "engraving/dom/instrument.h"

namespace tes::engraving {
class Part;
class StringData;
class XmlWriter;
// Fret diagrams
class FretDiagram;
}

namespace tes::engraving::write {
class TWrite
{
public:
    static void write(const StaffNameList& names, XmlWriter& xml, const char* tag);
    static void write(const StaffName& name, XmlWriter& xml, const char* tag);
    static void write(const StringData* d, XmlWriter& xml);
    static void write(const NamedEventList* l, XmlWriter& xml, const char* tag);
    static void write(const MidiArticulation* a, XmlWriter& xml);
    //! Without a part (or with a simple mapping) no "midiPort" or "midiChannel".
    static void write(const InstrChannel* c, XmlWriter& xml, const Part* part = nullptr);
    static void write(const MidiCoreEvent& ev, XmlWriter& xml);

    // Fret diagrams: the properties and the "fretDiagram" content of strings and barres
    static void write(const FretDiagram* item, XmlWriter& xml);
};
}
