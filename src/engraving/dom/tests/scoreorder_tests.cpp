/*
 * Tests reading, writing, group lookup and sorting of score orders, and reading and writing of
 * synthesizer state. XML text becomes an object through readElement and text again through
 * writeWith, while GroupView flattens an order's groups into rows so a whole group list is checked
 * in one comparison. The two fixtures load a small instrument catalogue from a temporary file
 * before each test and clear it after, since an order's instrument overrides and sorting indexes
 * depend on the loaded catalogue. Reads that log are wrapped in a LoggerSandbox.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

#include "global/io/buffer.h"
#include "global/io/file.h"
#include "global/tests/log_testsupport.h"

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/synthesizerstate.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/rw/xmlwriter.h"

using namespace orva;
using namespace tes::engraving;

namespace {
// T must be default-constructible: read is called only when text has a start element, otherwise
// the untouched default value is returned.
template<typename T>
T readElement(const std::string& text)
{
    XmlReader e(ByteArray(text.data(), text.size()));
    T value;
    if (e.readNextStartElement()) {
        value.read(e);
    }
    return value;
}

template<typename Write>
std::string writeWith(Write write)
{
    io::Buffer buf;
    buf.open(io::IODevice::WriteOnly);
    {
        XmlWriter xml(&buf);
        write(xml);
    }
    return std::string(buf.data().constChar(), buf.data().size());
}

std::string writeOrder(const ScoreOrder& o)
{
    return writeWith([&](XmlWriter& xml) { o.write(xml); });
}

// One row per ScoreGroup with strings converted to std::string, so expected lists are brace
// literals and the defaulted == compares all seven fields at once.
struct GroupView {
    std::string family, section, unsorted;
    // Row literals give these four flags in this order.
    bool familyFlag, bracket, barLineSpan, thinBracket;

    bool operator==(const GroupView&) const = default;
};

// Rows keep the order of o.groups, so tests check group order as well as content.
std::vector<GroupView> view(const ScoreOrder& o)
{
    std::vector<GroupView> v;
    for (const ScoreGroup& g : o.groups) {
        v.push_back({ g.family.toStdString(), g.section.toStdString(), g.unsorted.toStdString(), g.familyFlag,
                      g.bracket, g.barLineSpan, g.thinBracket });
    }
    return v;
}

// Holds one of each child kind: an instrument override, a section with explicit flags, the
// soloists marker, a section with an invalid boolean and an unsorted group, a bare family and a
// top-level unsorted group.
const char* ORCHESTRA
    = "<Order id=\"orchestra\">"
      "<name>Orchestra</name>"
      "<instrument id=\"alto-flute\"><family id=\"flutes\">Flutes</family></instrument>"
      "<section id=\"woodwind\" brackets=\"false\" barLineSpan=\"true\" thinBrackets=\"false\">"
      "<family>flutes</family><family>oboes</family>"
      "</section>"
      "<soloists/>"
      "<section id=\"strings\" barLineSpan=\"FALSE\">"
      "<family>violins</family>"
      "<unsorted group=\"strings\" thinBrackets=\"yes\"/>"
      "</section>"
      "<family>keyboards</family>"
      "<unsorted group=\"pluck\"/>"
      "</Order>";
}

// A section's families get familyFlag and all three bracket flags; the read also appends a
// catch-all "<unsorted>" group whose section is the order id, though the text has no unsorted
// element.
TEST(ScoreOrderTests, section_with_two_families_reads_three_groups)
{
    const ScoreOrder o = readElement<ScoreOrder>(
        "<Order id=\"small\"><name>Small</name><section id=\"s\"><family>a</family><family>b</family></section></Order>");
    const std::vector<GroupView> expected = {
        { "a", "s", "", true, true, true, true },
        { "b", "s", "", true, true, true, true },
        { "<unsorted>", "small", "", false, false, false, false },
    };
    EXPECT_EQ(view(o), expected);
    EXPECT_TRUE(o.isValid());
    EXPECT_EQ(o.getName(), u"Small");
}

namespace {
//! A catalogue that knows the alto flute only, for the family overrides of an order.
class ScoreOrderCatalogueTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }
    void SetUp() override
    {
        // Clearing first keeps the catalogue to this file's instruments whatever an earlier test
        // loaded.
        clearInstrumentTemplates();
        // One file per process: the shards of this suite run side by side.
        const std::string path = ::testing::TempDir() + "scoreorder_instruments_" + std::to_string(getpid()) + ".xml";
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // loadInstrumentTemplates reads the path.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.60\">\n"
                            << "<InstrumentGroup id=\"woodwinds\"><instrument id=\"alto-flute\">"
                            << "<longName>Alto Flute</longName></instrument></InstrumentGroup>\n</tessiva>\n";
        // A failed load stops the test in SetUp, before its body runs on an empty catalogue.
        ASSERT_TRUE(loadInstrumentTemplates(String::fromUtf8(path.c_str())));
    }

    // Clearing again keeps the alto flute out of later suites.
    void TearDown() override { clearInstrumentTemplates(); }
};
}

TEST_F(ScoreOrderCatalogueTests, family_overrides_are_read_for_catalogued_instruments_only)
{
    ScoreOrder o;
    {
        // Whatever the read logs goes to the sandbox, which ends with the block.
        ivra::logger::testing::LoggerSandbox logs;
        o = readElement<ScoreOrder>(
            "<Order id=\"o\"><instrument id=\"no-such-horn\"><family id=\"horns\">Horns</family></instrument>"
            "<instrument id=\"alto-flute\"><family id=\"flutes\">Flutes</family></instrument>"
            "<family>flutes</family></Order>");
    }
    // no-such-horn is not in the catalogue, so only the alto-flute override is kept, keyed by
    // instrument id with the family id and name as value.
    ASSERT_EQ(o.instrumentMap.size(), 1u);
    EXPECT_EQ(o.instrumentMap.count(u"no-such-horn"), 0u);
    EXPECT_EQ(o.instrumentMap.at(u"alto-flute").id, u"flutes");
    EXPECT_TRUE(o.hasGroup(u"flutes", String())) << "reading goes on after the skipped instrument";
}

TEST_F(ScoreOrderCatalogueTests, reading_builds_groups_overrides_and_flags_in_document_order)
{
    ScoreOrder o;
    {
        ivra::logger::testing::LoggerSandbox logs;
        o = readElement<ScoreOrder>(ORCHESTRA);
    }
    // The strings section's barLineSpan="FALSE" reaches the violins row but not the unsorted row
    // in the same section, which keeps barLineSpan true; top-level groups get no bracket flags,
    // and the last row is the catch-all named after the order.
    const std::vector<GroupView> expected = {
        // The section's "brackets" attribute is not read: family groups of a section always get one.
        { "flutes", "woodwind", "", true, true, true, false },
        { "oboes", "woodwind", "", true, true, true, false },
        { "<soloists>", "", "", true, false, true, true },
        { "violins", "strings", "", true, true, false, true },
        // An invalid boolean value falls back to the default.
        { "<unsorted>", "strings", "strings", false, true, true, true },
        { "keyboards", "", "", true, false, false, false },
        { "<unsorted>", "", "pluck", false, false, false, false },
        { "<unsorted>", "orchestra", "", false, false, false, false },
    };
    EXPECT_EQ(view(o), expected);
    ASSERT_EQ(o.instrumentMap.size(), 1u);
    EXPECT_EQ(o.instrumentMap.at(u"alto-flute").id, u"flutes");
    // The override's id comes from the family attribute and its name from the element text.
    EXPECT_EQ(o.instrumentMap.at(u"alto-flute").name, u"Flutes");
}

TEST_F(ScoreOrderCatalogueTests, round_trip_keeps_groups_except_the_section_bracket_flag)
{
    ScoreOrder o;
    {
        ivra::logger::testing::LoggerSandbox logs;
        o = readElement<ScoreOrder>(ORCHESTRA);
    }
    const std::string text = writeOrder(o);
    // The closing catch-all is written as a section named after the order, carrying its three
    // false flags.
    EXPECT_NE(text.find("<section id=\"orchestra\" brackets=\"false\" barLineSpan=\"false\" thinBrackets=\"false\">"),
              std::string::npos) << text;
    // Soloists and a top-level unsorted group are written as empty elements.
    EXPECT_NE(text.find("<soloists/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<unsorted group=\"pluck\"/>"), std::string::npos) << text;

    ScoreOrder back = readElement<ScoreOrder>(text);
    EXPECT_EQ(back.id, o.id);
    EXPECT_EQ(back.name.str, o.name.str);
    EXPECT_EQ(back.instrumentMap.size(), 1u);
    // The catch-all written inside the order's own section comes back as a section group
    // with brackets (the lossy rule); every other group reads back as written.
    std::vector<GroupView> expected = view(o);
    expected.back().bracket = true;
    expected.back().barLineSpan = true;
    expected.back().thinBracket = true;
    EXPECT_EQ(view(back), expected);
}

namespace {
//! A catalogue of three groups and an order of two sections around the soloists, for sorting
//! parts and rebuilding their brackets.
class ScoreOrderSortingTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }
    void SetUp() override
    {
        clearInstrumentTemplates();
        // A per-process file name, as in the other fixture, since shards run side by side.
        const std::string path = ::testing::TempDir() + "scoreorder_sorting_" + std::to_string(getpid()) + ".xml";
        // Five families and six instruments in four groups; viola has no family, piano has two
        // staves and kazoo's family is not in the order below.
        std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<tessiva version="4.60">
  <Family id="flutes"><name>Flutes</name></Family>
  <Family id="oboes"><name>Oboes</name></Family>
  <Family id="violins"><name>Violins</name></Family>
  <Family id="keyboards"><name>Keyboards</name></Family>
  <Family id="kazoos"><name>Kazoos</name></Family>
  <InstrumentGroup id="woodwinds">
    <instrument id="flute"><longName>Flute</longName><family>flutes</family></instrument>
    <instrument id="oboe"><longName>Oboe</longName><family>oboes</family></instrument>
  </InstrumentGroup>
  <InstrumentGroup id="keyboards">
    <instrument id="piano"><longName>Piano</longName><staves>2</staves><family>keyboards</family></instrument>
  </InstrumentGroup>
  <InstrumentGroup id="strings">
    <instrument id="violin"><longName>Violin</longName><family>violins</family></instrument>
    <instrument id="viola"><longName>Viola</longName></instrument>
  </InstrumentGroup>
  <InstrumentGroup id="other">
    <instrument id="kazoo"><longName>Kazoo</longName><family>kazoos</family></instrument>
  </InstrumentGroup>
</tessiva>
)";
        ASSERT_TRUE(loadInstrumentTemplates(String::fromUtf8(path.c_str())));
        // The order's groups are flutes, oboes, soloists, violins, the strings catch-all,
        // keyboards and the appended catch-all of all: indexes 0 to 6.
        order = readElement<ScoreOrder>(
            "<Order id=\"test\"><name>Test</name>"
            "<section id=\"woodwind\"><family>flutes</family><family>oboes</family></section>"
            "<soloists/>"
            "<section id=\"strings\"><family>violins</family><unsorted group=\"strings\"/></section>"
            "<family>keyboards</family></Order>");
    }

    void TearDown() override { clearInstrumentTemplates(); }

    // Appends a part made from the template, with one staff per template staff.
    Part* addPart(MasterScore* score, const char16_t* id, bool soloist = false)
    {
        const InstrumentTemplate* t = searchTemplate(id);
        EXPECT_NE(t, nullptr);
        Part* part = new Part(score);
        part->initFromInstrTemplate(t);
        // A soloist part is sorted into the soloists group rather than its family's group.
        part->setSoloist(soloist);
        score->appendPart(part);
        // staffCount comes from the template, so a piano part gets two staves.
        for (size_t i = 0; i < t->staffCount; ++i) {
            Staff* staff = Factory::createStaff(part);
            part->appendStaff(staff);
            score->appendStaff(staff);
        }
        return part;
    }

    ScoreOrder order;
};
}

TEST_F(ScoreOrderSortingTests, sorting_index_is_the_group_then_the_place_in_the_catalogue_group)
{
    // Six templates: the group index counts in sixes; flute, piano, violin and kazoo are
    // first of their catalogue groups, oboe and viola second.
    struct Case {
        const char16_t* id;
        bool soloist;
        int index;
    };
    // Each index is the order's group index times six plus the place in the catalogue group, e.g.
    // viola: strings catch-all 4, second in strings, so 4 * 6 + 1 = 25.
    const Case cases[] = {
        { u"flute", false, 0 * 6 + 0 },
        { u"oboe", false, 1 * 6 + 1 },
        // A soloist goes to the soloists although its family has a group of its own.
        { u"oboe", true, 2 * 6 + 1 },
        { u"violin", false, 3 * 6 + 0 },
        // No family: the catch-all of its catalogue group.
        { u"viola", false, 4 * 6 + 1 },
        { u"piano", false, 5 * 6 + 0 },
        // A family the order does not list: the catch-all of all.
        { u"kazoo", false, 6 * 6 + 0 },
        { u"no-such-instrument", false, 0 },
    };
    for (const Case& c : cases) {
        // Failures are labelled with the id and the soloist mark.
        SCOPED_TRACE(String(c.id).toStdString() + (c.soloist ? " soloist" : ""));
        EXPECT_EQ(order.instrumentSortingIndex(c.id, c.soloist), c.index);
    }
    // An instrument counted under another family in this order sorts with that family.
    order.instrumentMap[u"oboe"] = InstrumentOverwrite { u"flutes", u"Flutes" };
    // The oboe now takes the flutes' group 0 and keeps its catalogue place 1.
    EXPECT_EQ(order.instrumentSortingIndex(u"oboe", false), 0 * 6 + 1);

    MasterScore score;
    addPart(&score, u"flute");
    addPart(&score, u"violin");
    // Flute 0 then violin 18 rise; the oboe, 1 after the override, follows 18, so the parts no
    // longer match.
    EXPECT_TRUE(order.isScoreOrder(&score));
    addPart(&score, u"oboe");
    EXPECT_FALSE(order.isScoreOrder(&score));
}

TEST_F(ScoreOrderSortingTests, a_score_hands_out_its_order_marked_customized_once_its_parts_leave_it)
{
    MasterScore score;
    // The order is set before any part, and scoreOrder() reflects parts added later without
    // another call.
    score.setScoreOrder(order);
    addPart(&score, u"flute");
    addPart(&score, u"violin");
    // Flute 0 then violin 18 rise, so the order still holds.
    EXPECT_FALSE(score.scoreOrder().customized);
    EXPECT_EQ(score.scoreOrder().getName(), String(u"Test"));

    // An oboe after the violin: the parts no longer follow the order.
    addPart(&score, u"oboe");
    EXPECT_TRUE(score.scoreOrder().customized);
    EXPECT_EQ(score.scoreOrder().getName(), String(u"Test (Customized)"));
}

TEST_F(ScoreOrderSortingTests, brackets_and_bar_lines_follow_the_sections_and_equal_instruments)
{
    MasterScore score;
    addPart(&score, u"flute");
    addPart(&score, u"oboe");
    addPart(&score, u"violin");
    addPart(&score, u"violin");
    addPart(&score, u"piano");
    // Staves 0 flute, 1 oboe, 2 and 3 violins, 4 and 5 piano.
    ASSERT_EQ(score.nstaves(), 6u);
    // A bracket of the user's on the oboe goes; the piano's brace stays.
    score.staff(1)->setBracketType(0, BracketType::NORMAL);
    score.staff(1)->setBracketSpan(0, 3);
    score.staff(4)->setBracketType(0, BracketType::BRACE);
    score.staff(4)->setBracketSpan(0, 2);
    score.staff(4)->setBarLineSpan(true);

    score.startCmd();
    order.setBracketsAndBarlines(&score);
    score.endCmd();

    struct Column {
        BracketType type;
        size_t span;
    };
    struct Expected {
        std::vector<Column> columns;
        bool barLineSpan;
    };
    // Brackets sit on the first staff they span, so staves 1, 3 and 5 have none; a staff's
    // barLineSpan is true when its bar line joins the next staff, so the last staff of each run is
    // false. The woodwind bracket spans 2 in place of the oboe's span of 3.
    const Expected expected[] = {
        // Woodwinds: one section bracket, bar lines joined within the section.
        { { { BracketType::NORMAL, 2 } }, true },
        { {}, false },
        // Strings: a section bracket and, outside it, a thin one over the two violins.
        { { { BracketType::NORMAL, 2 }, { BracketType::SQUARE, 2 } }, true },
        { {}, false },
        // The piano keeps its brace and the bar lines it joins.
        { { { BracketType::BRACE, 2 } }, true },
        { {}, false },
    };
    // NO_BRACKET entries are skipped, and each kept bracket's column must equal its position, so
    // columns are packed from 0 with no gaps.
    for (staff_idx_t i = 0; i < score.nstaves(); ++i) {
        SCOPED_TRACE(i);
        const Staff* st = score.staff(i);
        std::vector<Column> columns;
        for (const BracketItem* b : st->brackets()) {
            if (b->bracketType() != BracketType::NO_BRACKET) {
                columns.push_back({ b->bracketType(), size_t(b->bracketSpan()) });
                EXPECT_EQ(b->column(), columns.size() - 1);
            }
        }
        ASSERT_EQ(columns.size(), expected[i].columns.size());
        for (size_t k = 0; k < columns.size(); ++k) {
            EXPECT_EQ(columns[k].type, expected[i].columns[k].type);
            EXPECT_EQ(columns[k].span, expected[i].columns[k].span);
        }
        EXPECT_EQ(st->barLineSpan(), expected[i].barLineSpan);
    }
}

// The top-level <unsorted/> without a group serves as the catch-all here, so no group named after
// the order is appended, unlike ORCHESTRA whose only top-level unsorted names a group; the second
// soloists, the second unsorted and the second group g are dropped.
TEST(ScoreOrderTests, repeated_soloists_and_unsorted_groups_are_kept_once)
{
    const ScoreOrder o = readElement<ScoreOrder>(
        "<Order id=\"x\"><soloists/><soloists/><unsorted/><unsorted/>"
        "<section id=\"s\"><unsorted group=\"g\"/><unsorted group=\"g\"/><family>late</family></section>"
        "<family>after</family></Order>");
    const std::vector<GroupView> expected = {
        { "<soloists>", "", "", true, false, true, true },
        { "<unsorted>", "", "", false, false, false, false },
        { "<unsorted>", "s", "g", false, true, true, true },
        // The repeated catch-all is skipped alone: the section's later families stay in it.
        { "late", "s", "", true, true, true, true },
        { "after", "", "", true, false, false, false },
    };
    EXPECT_EQ(view(o), expected);
}

TEST(ScoreOrderTests, name_of_a_customized_order_says_so)
{
    ScoreOrder o = readElement<ScoreOrder>("<Order id=\"band\"><name>Band</name></Order>");
    EXPECT_EQ(o.getName(), u"Band");
    // customized changes only the name returned, adding " (Customized)".
    o.customized = true;
    EXPECT_EQ(o.getName(), u"Band (Customized)");
}

TEST(ScoreOrderTests, invalid_order_writes_nothing_and_equality_compares_ids)
{
    ScoreOrder o;
    // A default order has no id and counts as invalid.
    EXPECT_FALSE(o.isValid());
    EXPECT_EQ(writeOrder(o), "");
    ScoreOrder a = readElement<ScoreOrder>("<Order id=\"a\"><name>One</name></Order>");
    ScoreOrder b = readElement<ScoreOrder>("<Order id=\"a\"><name>Two</name></Order>");
    // Equality looks at ids only: different names still compare equal.
    EXPECT_EQ(a, b);
    b.id = u"b";
    EXPECT_NE(a, b);
}

TEST(ScoreOrderTests, sorting_check_accepts_rising_indexes_and_any_order_when_custom)
{
    ScoreOrder o;
    o.id = u"orchestra";
    // Takes a list of sorting indexes: an empty list passes, and equal neighbours such as 1, 1
    // count as rising.
    EXPECT_TRUE(o.isScoreOrder({}));
    EXPECT_TRUE(o.isScoreOrder({ 1, 1, 4 }));
    EXPECT_FALSE(o.isScoreOrder({ 4, 1 }));
    o.id = u"custom";
    // The id "custom" makes the order custom, and a custom order accepts indexes in any order.
    EXPECT_TRUE(o.isCustom());
    EXPECT_TRUE(o.isScoreOrder({ 4, 1 }));
}

TEST(ScoreOrderTests, group_lookup_prefers_family_then_last_matching_catch_all)
{
    const ScoreOrder o = readElement<ScoreOrder>(
        "<Order id=\"x\"><family>brass</family><unsorted group=\"g\"/>"
        "<section id=\"s\"><unsorted group=\"g2\"/></section><family>g</family></Order>");
    // A family group matches before any catch-all, although a family named g also exists.
    EXPECT_EQ(o.getGroup(u"brass", u"g").family, u"brass");
    // An unlisted family falls back to the catch-all of its group id, here the top-level unsorted
    // g.
    EXPECT_EQ(o.getGroup(u"other", u"g").unsorted, u"g");
    EXPECT_EQ(o.getGroup(u"other", u"g2").section, u"s");
    // No family: the catch-all with an empty group id.
    EXPECT_EQ(o.getGroup(String(), u"g").section, u"x");
    EXPECT_EQ(o.getGroup(u"other", u"none").section, u"x");

    // An order with no groups returns a default group: empty family, familyFlag, barLineSpan and
    // thinBracket set, bracket clear.
    const ScoreGroup none = ScoreOrder().getGroup(u"a", u"b");
    EXPECT_TRUE(none.family.empty());
    EXPECT_TRUE(none.familyFlag);
    EXPECT_FALSE(none.bracket);
    EXPECT_TRUE(none.barLineSpan);
    EXPECT_TRUE(none.thinBracket);
}

TEST(ScoreOrderTests, shipped_orders_file_holds_eleven_valid_orders)
{
    ByteArray data;
    ASSERT_TRUE(io::File::readFile(io::path_t(":/engraving/instruments/orders.xml"), data).success());
    XmlReader e(data);
    std::vector<ScoreOrder> orders;
    ASSERT_TRUE(e.readNextStartElement());
    ASSERT_EQ(e.name(), "tessiva");
    // Every child of the root must be an Order, read one after another in file order.
    while (e.readNextStartElement()) {
        ASSERT_EQ(e.name(), "Order");
        ScoreOrder o;
        o.read(e);
        orders.push_back(o);
    }
    EXPECT_FALSE(e.isError());
    const std::vector<std::string> ids = { "orchestra", "choir", "marching-band", "bigband", "jazz-combo", "rock-band",
                                           "concert-band", "brass-band", "woodwind-ensemble", "brass-ensemble",
                                           "string-ensemble" };
    ASSERT_EQ(orders.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(orders[i].id.toStdString(), ids[i]);
        EXPECT_TRUE(orders[i].isValid());
        EXPECT_FALSE(orders[i].name.str.empty());
    }
    // The orchestra order has soloists, places violins in its strings section and leaves the
    // timpani's bar lines unjoined.
    EXPECT_TRUE(orders[0].hasGroup(u"<soloists>"));
    EXPECT_EQ(orders[0].getGroup(u"violins", u"strings").section, u"strings");
    EXPECT_EQ(orders[0].getGroup(u"timpani", String()).barLineSpan, false);
}

//---------------------------------------------------------
//   SynthesizerState
//---------------------------------------------------------

TEST(SynthesizerStateTests, empty_element_leaves_the_default_state_unwritten)
{
    const SynthesizerState s = readElement<SynthesizerState>("<Synthesizer/>");
    // A Synthesizer element with no children leaves the state default and without groups.
    EXPECT_TRUE(s.isDefault());
    EXPECT_TRUE(s.empty());
    // A default state writes nothing unless the second argument forces the element out.
    EXPECT_EQ(writeWith([&](XmlWriter& xml) { s.write(xml); }), "");
    EXPECT_NE(writeWith([&](XmlWriter& xml) { s.write(xml, true); }).find("<Synthesizer"), std::string::npos);
}

TEST(SynthesizerStateTests, dynamics_controller_follows_the_master_group)
{
    struct Case {
        std::string master;
        int cc;
        int method;
    };
    // A val with id 5 picks the controller by index, 1, 2 and 3 giving 2, 4 and 11; a later valid
    // index replaces an earlier one, an unrecognised 7 keeps the earlier value, and id 4 sets the
    // method. Method 0 leaves no controller though an index is given; without id 4 the method
    // stays -1.
    const Case cases[] = {
        { "<val id=\"4\">1</val><val id=\"5\">3</val>", 11, 1 },
        { "<val id=\"4\">0</val><val id=\"5\">3</val>", -1, 0 },
        { "<val id=\"5\">2</val>", 4, -1 },
        { "<val id=\"5\">0</val><val id=\"5\">1</val>", 2, -1 },
        { "<val id=\"5\">1</val><val id=\"5\">7</val>", 2, -1 },
        { "<val id=\"5\">7</val>", -1, -1 },
        { "<val id=\"4\">2</val>", -1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.master);
        // Each case gets its own sandbox, so the warning for index 7 stays with that case.
        ivra::logger::testing::LoggerSandbox logs;
        const SynthesizerState s = readElement<SynthesizerState>("<Synthesizer><master>" + c.master + "</master></Synthesizer>");
        EXPECT_EQ(s.ccToUse(), c.cc);
        EXPECT_EQ(s.method(), c.method);
    }
    // A state that was never read has no controller.
    EXPECT_EQ(SynthesizerState().ccToUse(), -1);
}

TEST(SynthesizerStateTests, unrecognised_controller_index_is_reported)
{
    ivra::logger::testing::LoggerSandbox logs;
    const SynthesizerState s = readElement<SynthesizerState>(
        "<Synthesizer><master><val id=\"5\">7</val></master></Synthesizer>");
    EXPECT_EQ(s.ccToUse(), -1);
    bool reported = false;
    // Any captured log line naming index 7 counts.
    for (const std::string& l : logs.recorder.lines) {
        reported |= l.find("Unrecognised CCToUse index from synthesizer: 7") != std::string::npos;
    }
    EXPECT_TRUE(reported);
}

TEST(SynthesizerStateTests, groups_round_trip_in_order_with_duplicates)
{
    const std::string text
        = "<Synthesizer><master><val id=\"4\">1</val><val id=\"2\">a &amp; b</val></master>"
          "<Fluid><val id=\"0\">RO Vudav.iz3</val></Fluid>"
          "<master><val id=\"1\">x</val></master><bogusOnly><other/></bogusOnly></Synthesizer>";
    SynthesizerState s;
    {
        ivra::logger::testing::LoggerSandbox logs;
        s = readElement<SynthesizerState>(text);
    }
    EXPECT_FALSE(s.isDefault());
    // Both master groups and the group with no val children are kept as separate groups in
    // document order, four in all.
    ASSERT_EQ(s.size(), 4u);
    // group() finds the first master group, the one with two values.
    EXPECT_EQ(s.group(u"master").size(), 2u);
    EXPECT_TRUE(s.group(u"bogusOnly").empty());
    EXPECT_TRUE(s.isDefaultSynthSoundfont());

    const std::string written = writeWith([&](XmlWriter& xml) { s.write(xml); });
    const SynthesizerState back = readElement<SynthesizerState>(written);
    // Sizes are checked before the pairwise walk, so the iterators over back stay in range.
    ASSERT_EQ(back.size(), s.size());
    auto a = s.begin();
    auto b = back.begin();
    for (; a != s.end(); ++a, ++b) {
        EXPECT_EQ(a->name(), b->name());
        ASSERT_EQ(a->size(), b->size());
        auto va = a->begin();
        auto vb = b->begin();
        for (; va != a->end(); ++va, ++vb) {
            EXPECT_EQ(va->id, vb->id);
            // The &amp; in the text decodes to a plain ampersand on reading and must survive being
            // written and read again.
            EXPECT_EQ(va->data, vb->data);
        }
    }
}

TEST(SynthesizerStateTests, group_with_an_invalid_element_name_is_not_written)
{
    SynthesizerState s { SynthesizerGroup(u"good", { IdValue(1, u"v") }),
                         SynthesizerGroup(u"bad name", { IdValue(2, u"w") }),
                         SynthesizerGroup(u"9lives", {}),
                         SynthesizerGroup(u"", { IdValue(3, u"z") }) };
    // Without this a default state would write nothing.
    s.setIsDefault(false);
    std::string text;
    {
        ivra::logger::testing::LoggerSandbox logs;
        text = writeWith([&](XmlWriter& xml) { s.write(xml); });
        size_t warned = 0;
        for (const std::string& l : logs.recorder.lines) {
            warned += l.find("not a valid element name") != std::string::npos ? 1 : 0;
        }
        // Two of the three groups that are not written log this warning.
        EXPECT_EQ(warned, 2u);
    }
    const SynthesizerState back = readElement<SynthesizerState>(text);
    // Only the group named good comes back from the written text.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front().name(), u"good");
    // With no Fluid group read back, isDefaultSynthSoundfont is false.
    EXPECT_FALSE(back.isDefaultSynthSoundfont());
}
