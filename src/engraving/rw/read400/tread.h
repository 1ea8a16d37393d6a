#pragma once

// Readers of single items of format 4.00 files. They share the body of the format 4.10
// readers, whose context tells them where the older rules differ; the instrument records
// below are also read by the instrument catalogue, without a score.

#include "engraving/dom/instrument.h"
#include "engraving/rw/compat/staffhidemode.h"
#include "engraving/rw/read410/tread.h"

namespace tes::engraving {
class ChordRest;
class MasterScore;
class Part;
class StringData;
class XmlReader;
}

namespace tes::engraving::read400 {
class ReadContext;

class TRead : public read410::TRead
{
public:
    using read410::TRead::read;

    //! A chord or rest's old "ticklen": 0 is the measure's length (a rest of that length is a
    //! measure rest), measured against the signature in force.
    static void readTicklen(ChordRest* ch, XmlReader& e, ReadContext& ctx);
    static void read(MidiArticulation* a, XmlReader& e);
    static void read(NamedEventList* l, XmlReader& e);
    static void read(StringData* d, XmlReader& e);
    //! Without a part no MIDI mapping entry is made.
    static void read(InstrChannel* c, XmlReader& e, Part* part = nullptr);
    static void read(StaffName* n, XmlReader& e);
    //! A channel "controller" element's value put into the channel's settings; false for a
    //! controller that has no setting (shared by the readers of every current format).
    static bool applyController(InstrChannel* c, int ctrl, int value);

    //! Turns the hide modes that the staves of a part stored into the part's and the staves'
    //! hide-when-empty settings; hideEmptyStaves is the score's style value.
    static void read(Part* p, rw::compat::StaffHideModes& modes, bool hideEmptyStaves);
    //! "0", "1" or "2"; any other text is AUTO.
    static rw::compat::StaffHideMode readStaffHideMode(const orva::AsciiStringView& text);
};
}
