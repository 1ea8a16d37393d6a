/*
 * Tests the static property table, which gives each Pid a file name, a user name, a value type, a
 * group and a link flag. Several rows share a file name, and lookup by name returns the lowest id
 * with that name. Pid::END works both as the end row and as the answer for an unknown name or an
 * id outside the table. The last tests cover converting values to and from text, including values
 * the conversion has no text for and reports through the assertion log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/property.h"
#include "engraving/types/propertyvalue.h"

using namespace tes::engraving;

// Walks every id from 0 through END, recording names in a set in the order they are met.
TEST(PropertyTableTests, every_file_name_finds_the_first_row_with_it)
{
    std::set<std::string> seen;
    for (int i = 0; i <= int(Pid::END); ++i) {
        const Pid pid = static_cast<Pid>(i);
        // Copied into a std::string so the view built from c_str below stays valid during the
        // lookup.
        const std::string name = propertyName(pid);
        SCOPED_TRACE(name);
        const Pid found = propertyId(orva::AsciiStringView(name.c_str()));
        // insert().second is true only the first time a name is met: that row must look up to
        // itself, and any later row with the same name must resolve to an earlier row of that
        // name.
        if (seen.insert(name).second) {
            EXPECT_EQ(found, pid);
        } else {
            EXPECT_LT(int(found), i);
            EXPECT_EQ(std::string(propertyName(found)), name);
        }
    }
}

// Names are matched exactly and case matters; an unknown name and the end marker itself both give
// END.
TEST(PropertyTableTests, name_lookups)
{
    struct Case {
        const char* name;
        Pid expected;
        const char* label;
    };
    const Case cases[] = {
        { "subtype", Pid::SUBTYPE, "shared name gives the lowest id" },
        { "color", Pid::COLOR, "color before staff color" },
        { "velocity", Pid::USER_VELOCITY, "velocity row 23" },
        { "anchor", Pid::ARTICULATION_ANCHOR, "anchor row 24" },
        { "size", Pid::SIZE, "size row 73" },
        { "text", Pid::TEXT, "text row 87" },
        { "tick", Pid::TICK, "tick row 166" },
        { "align", Pid::ALIGN, "align row 256" },
        { "", Pid::UNNAMED_TEXT, "empty name is row 88" },
        { "++end++", Pid::END, "end marker" },
        { "noSuchProperty", Pid::END, "unknown name" },
        { "Subtype", Pid::END, "case matters" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(propertyId(orva::AsciiStringView(c.name)), c.expected);
    }
    // Pins the numeric values of a few ids so that the row numbers in the labels above stay true
    // when Pid is reordered.
    EXPECT_EQ(int(Pid::USER_VELOCITY), 23);
    EXPECT_EQ(int(Pid::TICK), 166);
    EXPECT_EQ(int(Pid::ALIGN), 256);
}

// Besides the sample rows, the END row must read as INT, group NONE and not linked.
TEST(PropertyTableTests, rows_have_their_type_group_and_link)
{
    struct Case {
        Pid pid;
        P_TYPE type;
        PropertyGroup group;
        bool link;
        const char* label;
    };
    const Case cases[] = {
        { Pid::SUBTYPE, P_TYPE::INT, PropertyGroup::APPEARANCE, false, "subtype" },
        { Pid::SELECTED, P_TYPE::BOOL, PropertyGroup::NONE, false, "selected" },
        { Pid::COLOR, P_TYPE::COLOR, PropertyGroup::APPEARANCE, false, "color" },
        { Pid::PITCH, P_TYPE::INT, PropertyGroup::NONE, true, "pitch" },
        { Pid::DIRECTION, P_TYPE::DIRECTION_V, PropertyGroup::POSITION, false, "direction" },
        { Pid::LEADING_SPACE, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "leading space" },
        { Pid::PARENTHESES, P_TYPE::PARENTHESES_MODE, PropertyGroup::NONE, true, "parentheses" },
        { Pid::OFFSET, P_TYPE::POINT, PropertyGroup::POSITION, false, "offset" },
        { Pid::SIZE, P_TYPE::SIZE, PropertyGroup::APPEARANCE, false, "size" },
        { Pid::SCALE, P_TYPE::SCALE, PropertyGroup::APPEARANCE, false, "scale" },
        { Pid::TEXT, P_TYPE::STRING, PropertyGroup::TEXT, false, "text" },
        { Pid::BEAM_POSITION, P_TYPE::PAIR_REAL, PropertyGroup::POSITION, false, "beam position" },
        { Pid::TEMPO, P_TYPE::TEMPO, PropertyGroup::APPEARANCE, true, "tempo" },
        { Pid::GROUPS, P_TYPE::GROUPS, PropertyGroup::NONE, false, "groups" },
        { Pid::DURATION_TYPE, P_TYPE::TDURATION, PropertyGroup::APPEARANCE, true, "duration type" },
        { Pid::TRACK, P_TYPE::SIZE_T, PropertyGroup::NONE, false, "track" },
        { Pid::PLACEMENT, P_TYPE::PLACEMENT_V, PropertyGroup::POSITION, false, "placement" },
        { Pid::STYLE, P_TYPE::TEXT_STYLE_TYPE, PropertyGroup::TEXT, false, "text style" },
        { Pid::SYMBOL, P_TYPE::SYMID, PropertyGroup::APPEARANCE, true, "symbol" },
        { Pid::PATH, P_TYPE::PAINTER_PATH, PropertyGroup::APPEARANCE, false, "path" },
        { Pid::POS_ABOVE, P_TYPE::MILLIMETRE, PropertyGroup::POSITION, false, "millimetre row" },
        { Pid::VOICE_ASSIGNMENT, P_TYPE::VOICE_ASSIGNMENT, PropertyGroup::NONE, true, "voice assignment" },
        { Pid::MIN_DISTANCE, P_TYPE::SPATIUM, PropertyGroup::POSITION, false, "min distance" },
        { Pid::END, P_TYPE::INT, PropertyGroup::NONE, false, "end" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(propertyType(c.pid), c.type);
        EXPECT_EQ(propertyGroup(c.pid), c.group);
        EXPECT_EQ(propertyLink(c.pid), c.link);
    }
    // Counts linked rows over the whole table, END included, so adding or removing a linked
    // property changes the expected 137.
    int links = 0;
    for (int i = 0; i <= int(Pid::END); ++i) {
        links += propertyLink(static_cast<Pid>(i)) ? 1 : 0;
    }
    EXPECT_EQ(links, 137);
}

// User names are spaced lower-case words and may differ from the file name, e.g. Z is shown as
// stacking order; UNNAMED_TEXT has neither name, and END has a file name but no user name.
TEST(PropertyTableTests, user_names)
{
    EXPECT_EQ(propertyUserName(Pid::HIDE_WHEN_EMPTY), orva::String(u"hide when empty"));
    EXPECT_EQ(propertyUserName(Pid::Z), orva::String(u"stacking order"));
    EXPECT_EQ(propertyUserName(Pid::POSITION_LINKED_TO_MASTER), orva::String(u"position linked to main score"));
    EXPECT_TRUE(propertyUserName(Pid::UNNAMED_TEXT).empty());
    EXPECT_TRUE(std::string(propertyName(Pid::UNNAMED_TEXT)).empty());
    EXPECT_EQ(std::string(propertyName(Pid::END)), "++end++");
    EXPECT_TRUE(propertyUserName(Pid::END).empty());
}

// Distance offset and bracket span also link inside one score, while the three bar-line span ids
// do not.
TEST(PropertyTableTests, link_inside_one_score)
{
    EXPECT_TRUE(propertyLinkSameScore(Pid::DIST_OFFSET));
    EXPECT_FALSE(propertyLinkSameScore(Pid::BAR_LINE_SPAN));
    EXPECT_FALSE(propertyLinkSameScore(Pid::BAR_LINE_SPAN_FROM));
    EXPECT_FALSE(propertyLinkSameScore(Pid::BAR_LINE_SPAN_TO));
    EXPECT_TRUE(propertyLinkSameScore(Pid::BRACKET_SPAN));
}

// Ids past END, or negative ones, get END's name, group NONE and no link.
TEST(PropertyTableTests, id_outside_the_table_gets_a_neutral_answer)
{
    const Pid bad = static_cast<Pid>(500);
    EXPECT_EQ(std::string(propertyName(bad)), "++end++");
    EXPECT_EQ(propertyGroup(bad), PropertyGroup::NONE);
    EXPECT_FALSE(propertyLink(bad));
    EXPECT_EQ(std::string(propertyName(static_cast<Pid>(-3))), "++end++");
}

// Points print as x;y and sizes as wxh, with trailing zeros dropped; with subtypeNamesOnly only
// enum-like values keep their text and the rest give an empty string.
TEST(PropertyTableTests, values_as_text)
{
    struct Case {
        Pid pid;
        PropertyValue value;
        bool subtypeNamesOnly;
        const char16_t* expected;
        const char* label;
    };
    // An undefined ottava value, or an index past its name table, gives an empty string; an int
    // property such as PITCH gives one even without names only.
    const Case cases[] = {
        { Pid::OFFSET, PropertyValue(orva::PointF(1.5, -2.0)), false, u"1.5;-2", "point" },
        { Pid::OFFSET, PropertyValue(orva::PointF(1.5, -2.0)), true, u"", "point with names only" },
        { Pid::SIZE, PropertyValue(orva::SizeF(10.0, 20.5)), false, u"10x20.5", "size" },
        { Pid::SIZE, PropertyValue(orva::SizeF(10.0, 20.5)), true, u"", "size with names only" },
        { Pid::OTTAVA_TYPE, PropertyValue(3), false, u"15mb", "ottava type" },
        { Pid::OTTAVA_TYPE, PropertyValue(3), true, u"15mb", "ottava type with names only" },
        { Pid::OTTAVA_TYPE, PropertyValue(), false, u"", "undefined ottava type" },
        { Pid::OTTAVA_TYPE, PropertyValue(200), false, u"", "ottava index from a file past the table" },
        { Pid::TEXT, PropertyValue(orva::String(u"abc")), true, u"", "string with names only" },
        { Pid::TEXT, PropertyValue(orva::String(u"abc")), false, u"abc", "string" },
        { Pid::TRILL_TYPE, PropertyValue(0), true, u"trill", "trill type" },
        { Pid::TEMPO, PropertyValue(2.0), true, u"", "tempo is reported and empty" },
        { Pid::PITCH, PropertyValue(60), false, u"", "int by its type" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(propertyToString(c.pid, c.value, c.subtypeNamesOnly), orva::String(c.expected));
    }
}

// Values no text stands for are reported by the name of their type, as the assertion's text.
TEST(PropertyTableTests, values_without_a_text_report_their_type)
{
    struct Case {
        Pid pid;
        PropertyValue value;
        const char* text;
    };
    const Case cases[] = {
        { Pid::DURATION_TYPE, PropertyValue(4), "unknown: TDURATION" },
        { Pid::TEMPO, PropertyValue(2.0), "unknown: TEMPO" },
        { Pid::GROUPS, PropertyValue(1), "unknown: GROUPS" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new recorder in each pass, so the counts of one case do not carry into the next.
        ivra::logger::testing::LineRecorder log;
        EXPECT_EQ(propertyToString(c.pid, c.value, true), orva::String());
        // The log line must appear exactly once, in the padded form the assertion writes.
        EXPECT_EQ(log.count(std::string("ASSERT FAILED:    ") + c.text + "    "), 1u);
    }
}

TEST(PropertyTableTests, from_string_only_knows_beam_mode)
{
    // Any text read as BEAM_MODE gives an INT of 0, whatever it says.
    const PropertyValue v = propertyFromString(P_TYPE::BEAM_MODE, orva::String(u"anything"));
    EXPECT_EQ(v.type(), P_TYPE::INT);
    EXPECT_EQ(v.value<int>(), 0);
    // Types other than BEAM_MODE are not parsed and give an invalid value.
    EXPECT_FALSE(propertyFromString(P_TYPE::INT, orva::String(u"3")).isValid());
}
