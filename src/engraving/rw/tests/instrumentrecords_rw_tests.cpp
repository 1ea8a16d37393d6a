/*
 * Round-trip tests of instrument records: a channel, a MIDI articulation, staff-name lists and
 * bank controllers. Records are either written with TWrite into an in-memory buffer and searched
 * as text, or read with the 4.0 TRead from written or hand-made XML and compared field by field.
 */
#include <gtest/gtest.h>

#include <string>

#include "global/io/buffer.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/quenor.h"
#include "engraving/rw/read400/tread.h"
#include "engraving/rw/write/twrite.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Runs f against an XmlWriter on a write-only buffer and returns every byte written as a string.
template<typename F>
std::string instrRecordsWrite(F&& f)
{
    orva::io::Buffer buf;
    buf.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        f(xml);
    }
    return std::string(buf.data().constChar(), buf.data().size());
}
}

TEST(InstrumentRecordsRwTests, channel_round_trips_without_port_or_midi_channel)
{
    InstrChannel c;
    c.setName(u"pizzicato");
    c.setProgram(45);
    c.setBank(129);
    c.setVolume(80);
    c.setColor(0x112233);
    c.midiActions().push_back(NamedEventList { u"keyswitch", u"", { MidiCoreEvent(kMeController, 0, 64, 127) } });
    c.articulations().push_back(MidiArticulation(u"staccato", u"", 100, 50));

    const std::string text = instrRecordsWrite([&](XmlWriter& xml) { write::TWrite::write(&c, xml); });
    // A written channel must carry no midiPort element, since port and MIDI channel are not part
    // of what is written.
    EXPECT_EQ(text.find("midiPort"), std::string::npos);

    XmlReader e(orva::ByteArray(text.data(), text.size()));
    // TRead expects the reader to be positioned on the channel's start element.
    ASSERT_TRUE(e.readNextStartElement());
    InstrChannel back;
    read400::TRead::read(&back, e);
    EXPECT_EQ(back.name(), u"pizzicato");
    EXPECT_EQ(back.program(), 45);
    EXPECT_EQ(back.bank(), 129);
    EXPECT_EQ(back.volume(), 80);
    EXPECT_EQ(back.color(), 0x112233);
    EXPECT_EQ(back.midiActions(), c.midiActions());
    EXPECT_EQ(back.articulations(), c.articulations());
    // A channel fresh from the reader has change notification switched on.
    EXPECT_TRUE(back.notifyChanges());
}

TEST(InstrumentRecordsRwTests, articulation_percent_values_and_unnamed_default)
{
    // The values carry a percent sign, and the reader keeps the number before it. An Articulation
    // with no name reads with an empty name.
    const std::string text = "<Articulation><velocity>120%</velocity><gateTime>67%</gateTime></Articulation>";
    XmlReader e(orva::ByteArray(text.data(), text.size()));
    ASSERT_TRUE(e.readNextStartElement());
    MidiArticulation a;
    read400::TRead::read(&a, e);
    EXPECT_TRUE(a.name.empty());
    EXPECT_EQ(a.velocity, 120);
    EXPECT_EQ(a.gateTime, 67);

    const std::string out = instrRecordsWrite([&](XmlWriter& xml) { write::TWrite::write(&a, xml); });
    // An unnamed articulation is written as a bare <Articulation> element with no attributes.
    EXPECT_NE(out.find("<Articulation>"), std::string::npos);
}

TEST(InstrumentRecordsRwTests, staff_names_keep_position_and_line_breaks)
{
    // A name at position 0 is written without a pos attribute and a line break as <br/>. An empty
    // name, here at position 4, is not written at all.
    const StaffNameList names { StaffName(u"Violin", 0), StaffName(u"Vln.\nI", 2), StaffName(u"", 4) };
    const std::string out = instrRecordsWrite([&](XmlWriter& xml) { write::TWrite::write(names, xml, "longName"); });
    EXPECT_NE(out.find("<longName>Violin</longName>"), std::string::npos);
    EXPECT_NE(out.find("<longName pos=\"2\">Vln.<br/>I</longName>"), std::string::npos);
    EXPECT_EQ(out.find("pos=\"4\""), std::string::npos);
}

TEST(InstrumentRecordsRwTests, bank_controllers_combine_high_and_low_parts_in_file_order)
{
    struct Case {
        const char* controllers;
        int bank;
    };
    // Controller 0 gives the high part of the bank and controller 32 the low part, in either
    // order. High 1 with low 2 gives 1 * 128 + 2 = 130, high 1 alone gives 128, and low 5 alone
    // gives 5.
    for (const Case& c : { Case { "<controller ctrl=\"0\" value=\"1\"/><controller ctrl=\"32\" value=\"2\"/>", 130 },
                           Case { "<controller ctrl=\"32\" value=\"2\"/><controller ctrl=\"0\" value=\"1\"/>", 130 },
                           Case { "<controller ctrl=\"0\" value=\"1\"/>", 128 },
                           Case { "<controller ctrl=\"32\" value=\"5\"/>", 5 } }) {
        const std::string text = std::string("<Channel>") + c.controllers + "</Channel>";
        XmlReader e(orva::ByteArray(text.data(), text.size()));
        ASSERT_TRUE(e.readNextStartElement());
        InstrChannel ch;
        read400::TRead::read(&ch, e);
        EXPECT_EQ(ch.bank(), c.bank) << c.controllers;
    }
}
