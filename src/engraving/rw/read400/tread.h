#pragma once

// Readers of the instrument-related records of format 4.0 files, shared by the
// instrument files.

#include "engraving/dom/instrument.h"

namespace tes::engraving {
class MasterScore;
class Part;
class StringData;
class XmlReader;
}

namespace tes::engraving::read400 {
class TRead
{
public:
    static void read(MidiArticulation* a, XmlReader& e);
    static void read(NamedEventList* l, XmlReader& e);
    static void read(StringData* d, XmlReader& e);
    //! Without a part no MIDI mapping entry is made.
    static void read(InstrChannel* c, XmlReader& e, Part* part = nullptr);
    static void read(StaffName* n, XmlReader& e);
    //! A channel "controller" element's value put into the channel's settings; false for a
    //! controller that has no setting (shared by the readers of every current format).
    static bool applyController(InstrChannel* c, int ctrl, int value);
};
}
