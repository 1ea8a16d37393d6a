// The drum set: the default General MIDI map, lookups, variants, and its XML form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/io/buffer.h"

#include "engraving/dom/drumset.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

#include "debuglog_testsupport.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Wraps the set's save() output in an Instrument element and returns the written bytes as text.
std::string drumsetXml(const Drumset& ds)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        xml.startElement("Instrument");
        ds.save(xml);
        xml.endElement();
    }
    return std::string(buf.data().constChar(), buf.data().size());
}

// Reads the "Drum" elements of an instrument element into the set, as the instrument readers do.
void readDrums(Drumset& ds, const std::string& text)
{
    XmlReader e(ByteArray(text.data(), text.size()));
    // The first call enters the outer element; ASSERT_TRUE returns from this void helper if there
    // is none.
    ASSERT_TRUE(e.readNextStartElement());
    while (e.readNextStartElement()) {
        if (e.name() == "Drum") {
            ds.loadDrum(e);
        } else if (e.name() == "percussionPanelColumns") {
            ds.setPercussionPanelColumns(e.readInt());
        } else {
            // Anything else is skipped whole, so unknown elements do not stop the loop.
            e.skipCurrentElement();
        }
    }
}
}

TEST(DrumsetTests, default_set_maps_the_general_midi_percussion_pitches)
{
    const Drumset& ds = defaultDrumset();
    // Pitches 26 and 88 lie just outside the default map, which runs from 27 to 87, as the
    // wrap-around cases below show.
    EXPECT_FALSE(ds.isValid(26));
    EXPECT_FALSE(ds.isValid(88));
    EXPECT_EQ(ds.name(38), String(u"Acoustic Snare"));
    EXPECT_EQ(ds.line(38), 3);
    EXPECT_EQ(ds.noteHead(52), NoteHeadGroup::HEAD_CUSTOM);
    EXPECT_EQ(ds.noteHeads(52, NoteHeadType::HEAD_QUARTER), SymId::noteheadHeavyXHat);
    EXPECT_EQ(ds.stemDirection(36), DirectionV::DOWN);
    EXPECT_EQ(ds.voice(44), 1);
    EXPECT_EQ(ds.panelRow(45), 2);
    EXPECT_EQ(ds.panelColumn(45), 2);
    EXPECT_EQ(ds.stemDirection(0), DirectionV::UP) << "entries without a drum have an up stem";
}

TEST(DrumsetTests, neighbour_and_line_lookups_in_the_default_set)
{
    const Drumset& ds = defaultDrumset();
    struct Case {
        const char* what;
        int got;
        int expected;
    };
    // nextPitch() and prevPitch() wrap at the ends of the valid pitches, and a start outside them,
    // such as -5 or 200, lands on the first or the last. defaultPitchForLine() prefers a drum with
    // a normal head on the line, otherwise takes the first drum on it, and returns -1 if there is
    // none.
    const std::vector<Case> cases = {
        { "nextPitch(87) wraps", ds.nextPitch(87), 27 },
        { "prevPitch(27) wraps", ds.prevPitch(27), 87 },
        { "nextPitch(35)", ds.nextPitch(35), 36 },
        { "nextPitch(-5)", ds.nextPitch(-5), 27 },
        { "prevPitch(200)", ds.prevPitch(200), 87 },
        { "line 3 prefers the normal head", ds.defaultPitchForLine(3), 38 },
        { "line -1 first normal head", ds.defaultPitchForLine(-1), 60 },
        { "line 10 no normal head: first drum", ds.defaultPitchForLine(10), 32 },
        { "line without drum", ds.defaultPitchForLine(20), -1 },
        { "empty shortcut", ds.pitchForShortcut(String()), -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
    }
}

TEST(DrumsetTests, a_lone_drum_is_its_own_neighbour_and_an_empty_set_answers_zero)
{
    // An empty set answers 0 for both neighbours. Naming pitch 127 makes it valid, and a lone drum
    // is its own next and previous, even when asked from itself.
    Drumset ds;
    EXPECT_EQ(ds.nextPitch(10), 0);
    EXPECT_EQ(ds.prevPitch(10), 0);
    ds.drumForEdit(127)->name = u"Top";
    EXPECT_EQ(ds.nextPitch(10), 127);
    EXPECT_EQ(ds.prevPitch(10), 127);
    EXPECT_EQ(ds.nextPitch(127), 127);
}

TEST(DrumsetTests, shortcuts_match_exactly_and_ignore_unnamed_entries)
{
    Drumset ds;
    // Pitch 40 has the shortcut but no name, so it counts as unused; 41 is the lowest named match,
    // and the match is case-sensitive.
    ds.drumForEdit(40)->shortcut = u"A";
    ds.drumForEdit(41)->name = u"Tom";
    ds.drumForEdit(41)->shortcut = u"A";
    ds.drumForEdit(42)->name = u"Tom 2";
    ds.drumForEdit(42)->shortcut = u"A";
    EXPECT_EQ(ds.pitchForShortcut(u"A"), 41);
    EXPECT_EQ(ds.pitchForShortcut(u"a"), -1);
}

TEST(DrumsetTests, variants_need_every_articulation_and_the_tremolo_to_match)
{
    Drumset ds;
    DrumInstrument* d = ds.drumForEdit(38);
    d->name = u"Snare";
    // An entry matches only if its articulation and tremolo both agree with the request. A
    // repeated articulation still matches 40, an extra one matches nothing, and with no
    // articulation the tremolo alone picks 37 or 39.
    d->variants = { { 40, TremoloType::INVALID_TREMOLO, u"accent" },
                    { 37, TremoloType::R8, String() },
                    { 39, TremoloType::INVALID_TREMOLO, String() } };

    EXPECT_EQ(ds.findVariant(38, { u"accent" }, TremoloType::INVALID_TREMOLO).pitch, 40);
    EXPECT_EQ(ds.findVariant(38, { u"accent", u"accent" }, TremoloType::INVALID_TREMOLO).pitch, 40);
    EXPECT_EQ(ds.findVariant(38, { u"accent", u"staccato" }, TremoloType::INVALID_TREMOLO).pitch, -1);
    EXPECT_EQ(ds.findVariant(38, {}, TremoloType::R8).pitch, 37);
    EXPECT_EQ(ds.findVariant(38, {}, TremoloType::INVALID_TREMOLO).pitch, 39);
    EXPECT_EQ(ds.findVariant(38, { u"accent" }, TremoloType::R8).pitch, -1);
}

TEST(DrumsetTests, equality_of_drums_ignores_the_panel_but_sets_compare_it)
{
    Drumset a = defaultDrumset();
    Drumset b = a;
    // The panel column is left out of the drum comparison but counts in the set comparison, while
    // the voice counts for drums too.
    b.drumForEdit(38)->panelColumn = 7;
    EXPECT_TRUE(a.drum(38) == b.drum(38));
    EXPECT_FALSE(a == b);
    b.drumForEdit(38)->panelColumn = a.panelColumn(38);
    b.drumForEdit(38)->voice = 2;
    EXPECT_FALSE(a.drum(38) == b.drum(38));
}

TEST(DrumsetTests, saved_set_reads_back_with_custom_heads_variants_and_panel)
{
    Drumset src = defaultDrumset();
    DrumInstrument* d = src.drumForEdit(38);
    d->shortcut = u"S";
    d->variants = { { 40, TremoloType::R16, u"accent" } };
    src.setPercussionPanelColumns(6);

    const std::string xml = drumsetXml(src);
    std::string compact = xml;
    // Removing spaces and newlines makes the check independent of indentation; it also joins the
    // attribute to the tag name, hence the text "<Drumpitch".
    std::erase_if(compact, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(compact.find("<Drumpitch=\"28\"><head>normal</head><noteheads><whole>noteheadSlashX</whole>"),
              std::string::npos);

    // Reading into a cleared default set shows that the read alone rebuilds every drum, custom
    // heads and variants included.
    Drumset back = defaultDrumset();
    back.clear();
    readDrums(back, xml);
    EXPECT_TRUE(back == src);
    EXPECT_EQ(back.noteHead(28), NoteHeadGroup::HEAD_CUSTOM);
    EXPECT_EQ(back.noteHeads(28, NoteHeadType::HEAD_WHOLE), SymId::noteheadSlashX);
    EXPECT_EQ(back.percussionPanelColumns(), 6);
}

TEST(DrumsetTests, clear_keeps_lines_stems_and_voices_for_a_drum_read_by_name_only)
{
    Drumset ds = defaultDrumset();
    ds.clear();
    EXPECT_FALSE(ds.isValid(36));
    readDrums(ds, "<Instrument><Drum pitch=\"36\"><name>Kick</name></Drum></Instrument>");
    EXPECT_EQ(ds.name(36), String(u"Kick"));
    EXPECT_EQ(ds.line(36), 7);
    EXPECT_EQ(ds.stemDirection(36), DirectionV::DOWN);
    EXPECT_EQ(ds.voice(36), 1);
    EXPECT_EQ(ds.noteHead(36), NoteHeadGroup(-1));
}

TEST(DrumsetTests, values_from_files_are_clamped_and_bad_pitches_are_skipped)
{
    Drumset ds;
    tes::engraving::testing::DebugLogRecorder log;
    // Pitches 128 and -1 are refused. In drum 40, voice 9 ends up as 3, stem -4 as AUTO, the
    // unknown head as normal, variant pitch 300 as 127 and the unknown tremolo as invalid, and the
    // unknown mystery element is passed over.
    readDrums(ds, "<Instrument>"
                  "<Drum pitch=\"128\"><name>Out</name></Drum>"
                  "<Drum pitch=\"-1\"><name>Out</name></Drum>"
                  "<Drum pitch=\"40\"><name>In</name><voice>9</voice><stem>-4</stem><head>bogus</head>"
                  "<variants><variant pitch=\"300\"><tremolo>nonsense</tremolo></variant></variants>"
                  "<mystery>1</mystery></Drum>"
                  "</Instrument>");
    EXPECT_TRUE(log.contains("load drumset: invalid pitch 128"));
    EXPECT_EQ(ds.nextPitch(0), 40) << "only the valid drum was read";
    EXPECT_EQ(ds.voice(40), 3);
    EXPECT_EQ(ds.stemDirection(40), DirectionV::AUTO);
    EXPECT_EQ(ds.noteHead(40), NoteHeadGroup::HEAD_NORMAL);
    ASSERT_EQ(ds.variants(40).size(), 1u);
    EXPECT_EQ(ds.variants(40)[0].pitch, 127);
    EXPECT_EQ(ds.variants(40)[0].tremolo, TremoloType::INVALID_TREMOLO);
}

TEST(DrumsetTests, an_unknown_head_type_in_a_notehead_list_is_skipped_and_reading_goes_on)
{
    Drumset ds;
    // The eighth entry is not taken as a head type, yet the quarter head is kept and the line
    // after the list is still read.
    readDrums(ds, "<Instrument><Drum pitch=\"40\"><name>X</name>"
                  "<noteheads><quarter>noteheadXBlack</quarter><eighth>x</eighth></noteheads>"
                  "<line>2</line></Drum></Instrument>");
    EXPECT_EQ(ds.noteHead(40), NoteHeadGroup::HEAD_CUSTOM);
    EXPECT_EQ(ds.noteHeads(40, NoteHeadType::HEAD_QUARTER), SymId::noteheadXBlack);
    EXPECT_EQ(ds.line(40), 2);
}
