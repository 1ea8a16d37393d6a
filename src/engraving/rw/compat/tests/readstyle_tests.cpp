/*
 * Tests two hooks used while reading style data. ReadStyleHook picks a score's default style
 * version from a defaultsVersion element in the raw file data or, failing that, from the file
 * version; it also reads a Style element into the score's style. A part score takes its master's
 * version, and misuse is logged without changing anything. ReadChordListHook reads an embedded
 * chord list and, on validate, decides the chord style from the description file name.
 */
#include <string>

#include <gtest/gtest.h>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/chordlist.h"
#include "engraving/dom/masterscore.h"
#include "engraving/rw/compat/readchordlisthook.h"
#include "engraving/rw/compat/readstyle.h"
#include "engraving/rw/xmlreader.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::compat;

namespace {
// Copies the string's bytes so each test can build the reader or hook input from a literal.
ByteArray readStyleTestBytes(const std::string& s)
{
    return ByteArray(s.data(), s.size());
}
}

// The cases pin each band's edges: up to 114 maps to 114, 115 to 206 to 206, 207 to 301 to 301,
// 302 to 399 to 302, and 400 upward to 470.
TEST(ReadStyleHookTests, file_versions_map_to_their_style_defaults)
{
    const struct {
        int fileVersion;
        int defaults;
    } cases[] = {
        { 100, 114 }, { 114, 114 }, { 115, 206 }, { 206, 206 }, { 207, 301 }, { 301, 301 },
        { 302, 302 }, { 399, 302 }, { 400, 470 }, { 460, 470 }, { 470, 470 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadStyleHook::styleDefaultByTvxVersion(c.fileVersion), c.defaults) << c.fileVersion;
    }
}

// A defaultsVersion of 301 overrides file version 302; without the element the file version's
// mapping is used; a non-numeric value gives 0, the base style.
TEST(ReadStyleHookTests, defaults_version_element_wins_over_the_file_version)
{
    const struct {
        std::string doc;
        int fileVersion;
        int expected;
    } cases[] = {
        { "<tessiva version=\"3.02\"><Score><Style><defaultsVersion>301</defaultsVersion></Style></Score></tessiva>",
          302, 301 },
        { "<tessiva version=\"3.02\"><Score><Style/></Score></tessiva>", 302, 302 },
        { "<tessiva version=\"2.06\"><Score/></tessiva>", 206, 206 },
        // Not a number: 0, the base style.
        { "<tessiva><defaultsVersion>abc</defaultsVersion></tessiva>", 302, 0 },
    };
    for (const auto& c : cases) {
        MasterScore score;
        score.setMscVersion(c.fileVersion);
        const ByteArray data = readStyleTestBytes(c.doc);
        const String name(u"score.tvxx");
        // The hook gets the score, the raw file bytes and the file name; setupDefaultStyle looks
        // for defaultsVersion in those bytes.
        ReadStyleHook hook(&score, data, name);
        hook.setupDefaultStyle();
        EXPECT_EQ(score.style().defaultStyleVersion(), c.expected) << c.doc;
    }
}

TEST(ReadStyleHookTests, part_score_gets_the_defaults_version_of_its_master)
{
    MasterScore master;
    master.setMscVersion(206);
    const ByteArray data = readStyleTestBytes("<tessiva><Score/></tessiva>");
    const String name(u"score.tvxx");
    ReadStyleHook(&master, data, name).setupDefaultStyle();
    ASSERT_EQ(master.style().defaultStyleVersion(), 206);

    // Both the static form and the member form on a part score copy the master's version, 206
    // here.
    Score* part = master.createPartScore();
    ReadStyleHook::setupDefaultStyle(part);
    EXPECT_EQ(part->style().defaultStyleVersion(), 206);

    // The member form on a part score takes the master's version too.
    Score* part2 = master.createPartScore();
    ReadStyleHook(part2, data, name).setupDefaultStyle();
    EXPECT_EQ(part2->style().defaultStyleVersion(), 206);
}

TEST(ReadStyleHookTests, misuse_is_reported_and_changes_nothing)
{
    ivra::logger::testing::LineRecorder log;
    const ByteArray data;
    const String name;
    // A null score only trips the logged assertion on m_score.
    ReadStyleHook(nullptr, data, name).setupDefaultStyle();
    EXPECT_TRUE(log.contains("m_score"));

    MasterScore master;
    master.style().setDefaultStyleVersion(302);
    // The static form refuses a master score: it logs and leaves 302 in place.
    ReadStyleHook::setupDefaultStyle(&master);
    EXPECT_TRUE(log.contains("!score->isMaster()"));
    EXPECT_EQ(master.style().defaultStyleVersion(), 302);

    // A null score must not crash; there is nothing further to check.
    ReadStyleHook::setupDefaultStyle(nullptr);
}

TEST(ReadStyleHookTests, style_tag_reads_values_into_the_score)
{
    MasterScore score;
    score.setMscVersion(302);
    XmlReader e(readStyleTestBytes("<Style><chordDescriptionFile>chords_jazz.xml</chordDescriptionFile></Style>"));
    // The reader must be positioned on the Style element before readStyleTag reads its children.
    ASSERT_TRUE(e.readNextStartElement());
    ReadStyleHook::readStyleTag(&score, e);
    EXPECT_EQ(score.style().value(Sid::chordDescriptionFile).value<String>(), u"chords_jazz.xml");
}

// Only a file name other than chords_jazz.xml with the STANDARD style switches to CUSTOM and sets
// both the xml-file flag and the custom list flag; a jazz file, or an already non-standard style,
// changes nothing.
TEST(ReadChordListHookTests, a_changed_description_file_decides_the_chord_style)
{
    const struct {
        const char16_t* file;
        ChordStylePreset before;
        ChordStylePreset after;
        bool xmlFile;
        bool custom;
    } cases[] = {
        { u"mychords.xml", ChordStylePreset::STANDARD, ChordStylePreset::CUSTOM, true, true },
        { u"chords_jazz.xml", ChordStylePreset::STANDARD, ChordStylePreset::STANDARD, false, false },
        { u"mychords.xml", ChordStylePreset::JAZZ, ChordStylePreset::JAZZ, false, false },
    };
    for (const auto& c : cases) {
        MasterScore score;
        score.setMscVersion(206);
        score.style().set(Sid::chordStyle, c.before);
        score.style().set(Sid::chordsXmlFile, false);
        ReadChordListHook hook(&score);
        score.style().set(Sid::chordDescriptionFile, String(c.file));
        hook.validate();
        EXPECT_EQ(score.style().value(Sid::chordStyle).value<ChordStylePreset>(), c.after) << String(c.file).toStdString();
        EXPECT_EQ(score.style().value(Sid::chordsXmlFile).value<bool>(), c.xmlFile);
        EXPECT_EQ(score.chordList()->customChordList, c.custom);
    }
}

// After the hook reads an embedded list, validate keeps STANDARD even with a custom file name, and
// chord id 9 from that list stays known.
TEST(ReadChordListHookTests, an_embedded_list_is_kept_by_validate)
{
    MasterScore score;
    score.setMscVersion(206);
    ReadChordListHook hook(&score);
    XmlReader e(readStyleTestBytes("<ChordList><chord id=\"9\"><name>7</name><xml>dominant</xml></chord></ChordList>"));
    ASSERT_TRUE(e.readNextStartElement());
    hook.read(e);
    score.style().set(Sid::chordDescriptionFile, String(u"mychords.xml"));
    score.style().set(Sid::chordStyle, ChordStylePreset::STANDARD);
    hook.validate();
    EXPECT_EQ(score.style().value(Sid::chordStyle).value<ChordStylePreset>(), ChordStylePreset::STANDARD);
    EXPECT_TRUE(score.chordList()->description(9));
}

// Without a score, both read and validate must return without crashing.
TEST(ReadChordListHookTests, a_hook_without_score_does_nothing)
{
    ReadChordListHook hook(nullptr);
    XmlReader e(readStyleTestBytes("<ChordList/>"));
    ASSERT_TRUE(e.readNextStartElement());
    hook.read(e);
    hook.validate();
}
