/*
 * Checks the instrument template catalogue. The tests cover loading the shipped list through
 * EngravingModule, reading instrument-file XML into InstrumentTemplate, merging redefinitions and
 * init copies, capping per-staff data at four staves, and write-then-read round trips including
 * drumsets. They also cover translating names by template id and the scored search that matches an
 * Instrument to a template. The fixture clears the global catalogue before and after each test,
 * and load wraps a body in the file's root element, writes it to a temporary file and loads that
 * file, so each test sees only what it loaded. Staff types are set up once for the suite, before
 * any test reads templates.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <fstream>
#include <string>

#include "global/io/buffer.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/drumset.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/stafftype.h"
#include "engraving/engravingmodule.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace tes::engraving;
using orva::String;

namespace {
// Loads instrument-file text into an empty catalogue through a file of its own.
class InstrumentFileTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }
    void SetUp() override { clearInstrumentTemplates(); }
    void TearDown() override { clearInstrumentTemplates(); }

    // The temporary ofstream is flushed and closed at the end of its full statement, so the file
    // is complete before loadInstrumentTemplates opens it.
    static bool load(const std::string& body, const char* name = "instruments_test.xml")
    {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.60\">\n" << body
                            << "\n</tessiva>\n";
        return loadInstrumentTemplates(String::fromUtf8(path.c_str()));
    }
};
}

TEST_F(InstrumentFileTests, shipped_instrument_list_loads_at_start_up)
{
    EngravingModule module;
    // onInit fills the global catalogue from the shipped files, and the counts below fix the
    // contents of those files.
    module.onInit(orva::IApplication::RunMode::NoGui);

    EXPECT_EQ(StaffType::presets().size(), 27u);
    EXPECT_EQ(StaffType::fretFonts().size(), 8u);
    EXPECT_EQ(StaffType::durationFonts().size(), 5u);
    EXPECT_EQ(instrumentGenres.size(), 11u);
    EXPECT_EQ(instrumentFamilies.size(), 120u);
    EXPECT_EQ(instrumentGroups.size(), 12u);
    EXPECT_EQ(articulation.size(), 10u);
    EXPECT_EQ(instrumentOrders.size(), 11u);

    for (const char* id : { "piano", "drumset", "percussion-synthesizer" }) {
        SCOPED_TRACE(id);
        EXPECT_NE(searchTemplate(String::fromAscii(id)), nullptr);
    }
    const InstrumentTemplate* piano = searchTemplate(u"piano");
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->staffCount, 2u);
    // Index 0 is the first staff: the piano's brace spans both staves and its barline crosses to
    // the next staff.
    EXPECT_EQ(piano->bracket[0], BracketType::BRACE);
    EXPECT_EQ(piano->bracketSpan[0], 2);
    EXPECT_TRUE(piano->barlineSpan[0]);
    EXPECT_EQ(piano->clefType(1).concertClef, ClefType::F);
    EXPECT_EQ(piano->familyId(), u"keyboards");
    EXPECT_EQ(piano->groupId, u"keyboards");
    EXPECT_TRUE(searchTemplate(u"drumset")->useDrumset);

    const InstrumentTemplate* guitar = searchTemplate(u"guitar-steel-tablature");
    ASSERT_NE(guitar, nullptr);
    // The tablature guitar has a TAB staff of six lines and six strings.
    EXPECT_EQ(guitar->staffGroup, StaffGroup::TAB);
    EXPECT_EQ(guitar->staffLines[0], 6);
    EXPECT_EQ(guitar->stringData.strings(), 6);

    // Besides the template, the index lookup reports how many templates the catalogue holds.
    const InstrumentIndex idx = searchTemplateIndexForId(u"piano");
    EXPECT_EQ(idx.instrTemplate, piano);
    EXPECT_GT(idx.totalInstrTemplates, 20u);
}

TEST_F(InstrumentFileTests, missing_file_is_reported_and_damaged_file_answers_true_with_the_error_logged)
{
    ivra::logger::testing::LineRecorder log;
    // A missing file returns false and logs its path.
    EXPECT_FALSE(loadInstrumentTemplates(u"/nonexistent/instruments.xml"));
    EXPECT_TRUE(log.contains("Could not load instrument templates from /nonexistent/instruments.xml"));

    // A file that opens but holds broken XML still returns true, and the parse error is only
    // logged.
    EXPECT_TRUE(load("<InstrumentGroup id=\"g\"><instrument id=\"a\"><longName>A</longName></instrument>"
                     "<instrument id=\"b\"><longName>B</unclosed>"));
    EXPECT_GT(log.count("error in instrument templates file"), 0u);
}

TEST_F(InstrumentFileTests, template_elements_read_as_the_file_says)
{
    ASSERT_TRUE(load(R"(
  <Family id="flutes"><name>Flutes</name></Family>
  <Genre id="jazz"><name>Jazz</name></Genre>
  <InstrumentGroup>
    <name>Strings - Bowed</name>
    <instrument id="t">
      <longName pos="0">First</longName>
      <longName pos="0">Second</longName>
      <transposition>-14</transposition>
      <traitName type="Transposition">*(B♭)</traitName>
      <barlineSpan staff="1">2</barlineSpan>
      <barlineSpan staff="3">1</barlineSpan>
      <bracket staff="9">1</bracket>
      <clef staff="2">F</clef>
      <aPitchRange>55-88</aPitchRange>
      <pPitchRange>garbage</pPitchRange>
      <family>flutes</family>
      <genre>jazz</genre>
      <genre>missing</genre>
    </instrument>
  </InstrumentGroup>)"));
    ASSERT_EQ(instrumentGroups.size(), 1u);
    // A group with no id takes one made from its name in lower case with spaces turned into
    // hyphens, so "Strings - Bowed" gives three hyphens in a row.
    EXPECT_EQ(instrumentGroups[0]->id, u"strings---bowed");
    const InstrumentTemplate* t = searchTemplate(u"t");
    ASSERT_NE(t, nullptr);
    // A second longName with the same pos replaces the first, and trackName defaults to the long
    // name.
    ASSERT_EQ(t->longNames.size(), 1u);
    EXPECT_EQ(t->longNames[0].name(), u"Second");
    EXPECT_EQ(t->trackName, u"Second");
    EXPECT_EQ(t->transpose.chromatic, -14);
    // A chromatic -14 is an octave and a whole tone down, which gives diatonic -(7 + 1) = -8.
    EXPECT_EQ(t->transpose.diatonic, -8);
    // The leading * marks the trait as default and the brackets hide it on the score, and the name
    // is what lies inside them.
    EXPECT_EQ(t->trait.name, u"B♭");
    EXPECT_EQ(t->trait.type, TraitType::Transposition);
    EXPECT_TRUE(t->trait.isDefault);
    EXPECT_TRUE(t->trait.isHiddenOnScore);
    // Staff numbers count from 1, so staff 1's span of 2 lands in index 0 as true, and staff 3's
    // span of 1 reads false.
    EXPECT_TRUE(t->barlineSpan[0]);
    EXPECT_FALSE(t->barlineSpan[1]);
    EXPECT_FALSE(t->barlineSpan[2]);
    // A staff number past four lands on the fourth.
    EXPECT_EQ(t->bracket[3], BracketType::BRACE);
    // The clef for staff 2 lands in index 1.
    EXPECT_EQ(t->clefTypes[1].concertClef, ClefType::F);
    // "55-88" splits into minimum and maximum, while the unparsable pPitchRange leaves the full 0
    // to 127.
    EXPECT_EQ(t->minPitchA, 55);
    EXPECT_EQ(t->maxPitchA, 88);
    EXPECT_EQ(t->minPitchP, 0);
    EXPECT_EQ(t->maxPitchP, 127);
    EXPECT_EQ(t->familyId(), u"flutes");
    EXPECT_TRUE(t->containsGenre(u"jazz"));
    // The unknown genre "missing" is dropped, which leaves only jazz.
    EXPECT_EQ(t->genres.size(), 1u);
    // With no Channel element, one channel named normal is supplied, with volume 90 and pan 0.
    ASSERT_EQ(t->channel.size(), 1u);
    EXPECT_EQ(t->channel[0].name(), u"normal");
    EXPECT_EQ(t->channel[0].volume(), 90);
    EXPECT_EQ(t->channel[0].pan(), 0);
}

TEST_F(InstrumentFileTests, redefinition_updates_in_place_and_init_copies_all_but_articulations)
{
    ASSERT_TRUE(load(R"(
  <Articulation name="staccato"><velocity>100%</velocity><gateTime>50%</gateTime></Articulation>
  <InstrumentGroup id="one"><instrument id="base"><longName>Base</longName><staves>2</staves></instrument></InstrumentGroup>
  <InstrumentGroup id="two">
    <instrument id="base"><shortName>B.</shortName></instrument>
    <instrument id="copy"><init>base</init><description>Own</description></instrument>
    <instrument id="lost"><init>nowhere</init></instrument>
  </InstrumentGroup>)"));
    ASSERT_EQ(instrumentGroups.size(), 2u);
    // Defining "base" again in group two updates the template already in group one. Group one
    // keeps one template, and base gains a short name while keeping its two staves.
    EXPECT_EQ(instrumentGroups[0]->instrumentTemplates.size(), 1u);
    const InstrumentTemplate* base = searchTemplate(u"base");
    EXPECT_EQ(base->shortNames.size(), 1u);
    EXPECT_EQ(base->staffCount, 2u);
    const InstrumentTemplate* copy = searchTemplate(u"copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->id, u"copy");
    // init copies base's staff count into "copy", which keeps its own id and description.
    EXPECT_EQ(copy->staffCount, 2u);
    EXPECT_EQ(copy->description, u"Own");
    ASSERT_EQ(copy->articulation.size(), 1u);

    // A copy made by assignment keeps its own (here: no) articulations.
    InstrumentTemplate assigned;
    // Assignment copies the names and the rest but leaves the target's own articulation list, here
    // empty.
    assigned = *copy;
    EXPECT_TRUE(assigned.articulation.empty());
    EXPECT_EQ(assigned.longNames.size(), 1u);
}

TEST_F(InstrumentFileTests, same_articulation_twice_keeps_both_entries)
{
    ASSERT_TRUE(load(R"(
  <Articulation name="tenuto"><velocity>90</velocity><gateTime>80</gateTime></Articulation>
  <Articulation name="tenuto"><gateTime>70</gateTime></Articulation>)"));
    // A repeated Articulation name appends a second entry, and that entry keeps velocity 90 from
    // the first because it gives only a gateTime.
    ASSERT_EQ(articulation.size(), 2u);
    EXPECT_EQ(articulation[1].velocity, 90);
    EXPECT_EQ(articulation[1].gateTime, 70);
}

TEST_F(InstrumentFileTests, per_staff_settings_past_the_fourth_staff_are_capped)
{
    InstrumentTemplate t;
    t.id = u"big";
    t.staffCount = 6;
    t.clefTypes[2] = ClefTypeList(ClefType::C3);
    // Index 2 holds what was set, while index 4 and anything beyond it answer the G clef.
    EXPECT_EQ(t.clefType(2).concertClef, ClefType::C3);
    EXPECT_EQ(t.clefType(4).concertClef, ClefType::G);
    EXPECT_EQ(t.clefType(100).concertClef, ClefType::G);

    // Writing a six-staff template emits per-staff attributes up to staff 4 and none for staff 5.
    orva::io::Buffer buf;
    buf.open(orva::io::IODevice::WriteOnly);
    {
        // The writer's scope closes before the buffer's bytes are read.
        XmlWriter xml(&buf);
        t.write(xml);
    }
    const std::string out(buf.data().constChar(), buf.data().size());
    EXPECT_EQ(out.find("staff=\"5\""), std::string::npos);
    EXPECT_NE(out.find("staff=\"4\""), std::string::npos);
}

TEST_F(InstrumentFileTests, written_template_reads_back_the_same)
{
    ASSERT_TRUE(load(R"(
  <InstrumentGroup id="g">
    <instrument id="horn">
      <longName>Horn in F</longName>
      <shortName>Hn.</shortName>
      <description>Horn</description>
      <musicXMLid>brass.french-horn</musicXMLid>
      <staves>2</staves>
      <concertClef>F</concertClef>
      <transposingClef>G</transposingClef>
      <clef staff="2">F</clef>
      <stafflines staff="2">4</stafflines>
      <smallStaff staff="2">1</smallStaff>
      <bracket>1</bracket>
      <bracketSpan>2</bracketSpan>
      <barlineSpan>2</barlineSpan>
      <aPitchRange>41-77</aPitchRange>
      <transposeDiatonic>-4</transposeDiatonic>
      <transposeChromatic>-7</transposeChromatic>
      <singleNoteDynamics>0</singleNoteDynamics>
      <glissandoStyle>diatonic</glissandoStyle>
      <Channel><program value="60"/></Channel>
      <Channel name="mute"><program value="61"/></Channel>
    </instrument>
  </InstrumentGroup>)"));
    const InstrumentTemplate original = *searchTemplate(u"horn");

    orva::io::Buffer buf;
    buf.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        original.write(xml);
    }

    XmlReader e(buf.data());
    // read expects the reader to sit on the instrument element, so the first start element is
    // entered before calling it.
    ASSERT_TRUE(e.readNextStartElement());
    InstrumentTemplate back;
    back.read(e);
    EXPECT_EQ(back.id, u"horn");
    EXPECT_EQ(back.longNames, original.longNames);
    EXPECT_EQ(back.shortNames, original.shortNames);
    EXPECT_EQ(back.staffCount, 2u);
    EXPECT_EQ(back.clefTypes, original.clefTypes);
    EXPECT_EQ(back.staffLines, original.staffLines);
    EXPECT_EQ(back.smallStaff, original.smallStaff);
    EXPECT_EQ(back.bracket, original.bracket);
    EXPECT_EQ(back.bracketSpan, original.bracketSpan);
    EXPECT_EQ(back.barlineSpan, original.barlineSpan);
    EXPECT_EQ(back.minPitchA, 41);
    EXPECT_EQ(back.transpose, original.transpose);
    EXPECT_FALSE(back.singleNoteDynamics);
    EXPECT_EQ(back.glissandoStyle, GlissandoStyle::DIATONIC);
    ASSERT_EQ(back.channel.size(), 2u);
    EXPECT_EQ(back.channel[1].name(), u"mute");
    EXPECT_EQ(back.channel[1].program(), 61);
}

namespace {
// Translates the names of the template "fl" the way translators tell them apart: by the
// template id and the kind of name.
class FluteNameTranslation : public QTranslator
{
public:
    // The translator is installed for its lifetime only, so it affects just the test that creates
    // it.
    FluteNameTranslation() { QCoreApplication::installTranslator(this); }
    ~FluteNameTranslation() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* source, const char* disambiguation, int) const override
    {
        // Only the instruments context with a disambiguation is handled. The key joins the
        // disambiguation, which is the template id and the kind of name, with the source text. An
        // empty QString means no translation, so the lookup falls through.
        if (QLatin1String(context) != QLatin1String("engraving/instruments") || !disambiguation) {
            return QString();
        }
        const QString key = QString::fromUtf8(disambiguation) + u'|' + QString::fromUtf8(source);
        if (key == u"fl longName|Flute") {
            return QStringLiteral("Flûte");
        }
        if (key == u"fl shortName|Fl.") {
            return QStringLiteral("Fl. fr.");
        }
        return QString();
    }
};
}

TEST_F(InstrumentFileTests, long_and_short_names_are_translated_by_template_and_kind)
{
    FluteNameTranslation translation;
    ASSERT_TRUE(load(R"(
  <InstrumentGroup id="g">
    <instrument id="fl"><longName>Flute</longName><shortName>Fl.</shortName></instrument>
    <instrument id="other"><longName>Flute</longName><shortName>Fl.</shortName></instrument>
  </InstrumentGroup>)"));
    const InstrumentTemplate* fl = searchTemplate(u"fl");
    ASSERT_NE(fl, nullptr);
    ASSERT_EQ(fl->longNames.size(), 1u);
    EXPECT_EQ(fl->longNames[0].name(), u"Flûte");
    ASSERT_EQ(fl->shortNames.size(), 1u);
    EXPECT_EQ(fl->shortNames[0].name(), u"Fl. fr.");
    // trackName is taken from the translated long name.
    EXPECT_EQ(fl->trackName, u"Flûte");
    // Another template's names of the same text are not this one's.
    const InstrumentTemplate* other = searchTemplate(u"other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->longNames[0].name(), u"Flute");
    EXPECT_EQ(other->shortNames[0].name(), u"Fl.");
}

TEST_F(InstrumentFileTests, template_drums_keep_every_drum_property_through_a_write)
{
    ASSERT_TRUE(load(R"(
  <InstrumentGroup id="g">
    <instrument id="kit">
      <drumset>1</drumset>
      <Drum pitch="42">
        <head>cross</head>
        <line>-1</line>
        <voice>1</voice>
        <name>Closed Hi-Hat</name>
        <stem>2</stem>
        <shortcut>H</shortcut>
        <variants><variant pitch="46"><articulation>openRim</articulation></variant></variants>
        <panelRow>1</panelRow>
        <panelColumn>2</panelColumn>
      </Drum>
      <percussionPanelColumns>5</percussionPanelColumns>
    </instrument>
  </InstrumentGroup>)"));
    const InstrumentTemplate* kit = searchTemplate(u"kit");
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(kit->drumset, nullptr);

    orva::io::Buffer buf;
    buf.open(orva::io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        kit->write(xml);
    }
    XmlReader e(buf.data());
    ASSERT_TRUE(e.readNextStartElement());
    InstrumentTemplate back;
    back.read(e);

    // The same checks run on the template as loaded and on one written out and read back in.
    for (const InstrumentTemplate* t : { kit, static_cast<const InstrumentTemplate*>(&back) }) {
        SCOPED_TRACE(t == kit ? "read" : "written and read back");
        ASSERT_NE(t->drumset, nullptr);
        EXPECT_TRUE(t->useDrumset);
        EXPECT_EQ(t->drumset->percussionPanelColumns(), 5);
        // drum(42) is the entry the file defines, and its stem value of 2 reads as DOWN.
        const DrumInstrument& d = t->drumset->drum(42);
        EXPECT_EQ(d.name, u"Closed Hi-Hat");
        EXPECT_EQ(d.notehead, NoteHeadGroup::HEAD_CROSS);
        EXPECT_EQ(d.line, -1);
        EXPECT_EQ(d.voice, 1);
        EXPECT_EQ(d.stemDirection, DirectionV::DOWN);
        EXPECT_EQ(d.shortcut, u"H");
        ASSERT_EQ(d.variants.size(), 1u);
        EXPECT_EQ(d.variants[0].pitch, 46);
        EXPECT_EQ(d.variants[0].articulationName, u"openRim");
        EXPECT_EQ(d.panelRow, 1);
        EXPECT_EQ(d.panelColumn, 2);
        // Only the drums the file names are in the template's set.
        EXPECT_TRUE(t->drumset->drum(36).name.empty());
    }
}

TEST_F(InstrumentFileTests, combined_search_scores_ids_names_sound_and_transposition)
{
    ASSERT_TRUE(load(R"(
  <InstrumentGroup id="g">
    <instrument id="hidden-clarinet"><trackName>Clarinet</trackName><musicXMLid>wind.reed.clarinet.bflat</musicXMLid>
      <traitName>[hide]</traitName><transposeChromatic>-2</transposeChromatic></instrument>
    <instrument id="bb-clarinet"><trackName>B♭ Clarinet</trackName><musicXMLid>wind.reed.clarinet.bflat</musicXMLid>
      <transposeChromatic>-2</transposeChromatic></instrument>
    <instrument id="violin-a"><trackName>Violin</trackName><Channel><program value="40"/></Channel></instrument>
    <instrument id="violin-b"><trackName>Violin</trackName><Channel><program value="40"/></Channel></instrument>
  </InstrumentGroup>)"));

    // Both clarinet templates share the transposition and the musicXML id. Ties go to the first in
    // catalogue order, so the template with the [hide] trait, listed first, must rank below
    // bb-clarinet.
    Instrument clarinet(u"x");
    clarinet.setMusicXmlId(u"wind.reed.clarinet");
    clarinet.setTranspose(Interval(-1, -2));
    const InstrumentTemplate* found = combinedTemplateSearch(clarinet);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, u"bb-clarinet");

    // Equal score and distance: the first in catalogue order.
    Instrument violin(u"y");
    // Both violin templates match the track name and the program equally.
    violin.setTrackName(u"Violin");
    violin.channel(0)->setProgram(40);
    ASSERT_NE(combinedTemplateSearch(violin), nullptr);
    EXPECT_EQ(combinedTemplateSearch(violin)->id, u"violin-a");

    // Nothing known about the instrument: no match.
    Instrument blank(u"z");
    blank.channel(0)->setProgram(-1);
    EXPECT_EQ(combinedTemplateSearch(blank), nullptr);
}

TEST_F(InstrumentFileTests, the_shipped_list_has_the_templates_that_old_instrument_ids_are_renamed_to)
{
    // Each of these ids must exist in the shipped list with the drumset flag as given, at least
    // one long name and at least one channel.
    EngravingModule module;
    module.onInit(orva::IApplication::RunMode::NoGui);

    struct Case {
        const char* id;
        bool drums;
    };
    for (const Case& c : { Case { "percussion", true }, Case { "winds", false }, Case { "harmonica-d10high-g", false },
                           Case { "harmonica-d10f", false }, Case { "harmonica-d10d", false }, Case { "harmonica-d10c", false },
                           Case { "harmonica-d10a", false }, Case { "harmonica-d10g", false },
                           Case { "marching-snare", true }, Case { "marching-tenor-drums", true },
                           Case { "marching-bass-drums", true }, Case { "marching-cymbals", true } }) {
        const InstrumentTemplate* t = searchTemplate(String::fromAscii(c.id));
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(t->useDrumset, c.drums) << c.id;
        EXPECT_FALSE(t->longNames.empty()) << c.id;
        EXPECT_FALSE(t->channel.empty()) << c.id;
    }
}
