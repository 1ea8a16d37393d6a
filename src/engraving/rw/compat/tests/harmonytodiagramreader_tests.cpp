/*
 * Tests HarmonyToDiagramReader::read, which turns an XML document rooted at Data into a map from
 * harmony name to fret diagram info holding the name, an optional pattern and the diagram's XML. A
 * helper wraps a string in an XmlReader, and a small diagram fragment is reused in every entry.
 * The cases cover child order, duplicate names, entries lacking a name or a diagram, a wrong root,
 * empty input, and the table shipped as a resource.
 */
#include <string>

#include <gtest/gtest.h>

#include "global/io/file.h"

#include "engraving/rw/compat/harmonytodiagramreader.h"
#include "engraving/rw/xmlreader.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::compat;

namespace {
// Copies the string's bytes into a ByteArray; the reader starts before the root element, as read
// expects.
std::unordered_map<String, HarmonyToDiagramReader::FretDiagramInfo> h2dRead(const std::string& doc)
{
    XmlReader e(ByteArray(doc.data(), doc.size()));
    return HarmonyToDiagramReader::read(e);
}

constexpr const char* kH2dDiagram = "<FretDiagram><fretDiagram><string no=\"0\"><marker>cross</marker></string>"
                                    "</fretDiagram></FretDiagram>";
}

// The diagram may come before or after the Harmony element, and the pattern may be left out.
TEST(HarmonyToDiagramReaderTests, entries_are_filed_by_name_in_any_element_order)
{
    const std::string doc = std::string("<Data>")
                            + "<HarmonyToDiagram>" + kH2dDiagram + "<pattern>XO[2-O]</pattern>"
                            + "<Harmony><name>a</name></Harmony></HarmonyToDiagram>"
                            + "<HarmonyToDiagram><Harmony><name>d</name></Harmony>" + kH2dDiagram
                            + "</HarmonyToDiagram>"
                            + "</Data>";
    const auto map = h2dRead(doc);
    ASSERT_EQ(map.size(), 2u);
    const auto& a = map.at(String(u"a"));
    EXPECT_EQ(a.harmonyName, u"a");
    EXPECT_EQ(a.pattern, u"XO[2-O]");
    EXPECT_TRUE(a.diagramXml.contains(String(u"<string no=\"0\">")));
    // Without a pattern the entry is kept with an empty one.
    EXPECT_TRUE(map.at(String(u"d")).pattern.empty());
}

// Of two entries named e only the first is kept; the entry with no name and the one with no
// diagram are dropped, and the unknown Other element is skipped, leaving one entry.
TEST(HarmonyToDiagramReaderTests, first_entry_of_a_name_wins_and_incomplete_entries_are_dropped)
{
    const std::string doc = std::string("<Data>")
                            + "<HarmonyToDiagram>" + kH2dDiagram + "<pattern>first</pattern>"
                            + "<Harmony><name>e</name></Harmony></HarmonyToDiagram>"
                            + "<HarmonyToDiagram>" + kH2dDiagram + "<pattern>second</pattern>"
                            + "<Harmony><name>e</name></Harmony></HarmonyToDiagram>"
                            // no name, no diagram, an unknown child
                            + "<HarmonyToDiagram>" + kH2dDiagram + "<Harmony><other/></Harmony></HarmonyToDiagram>"
                            + "<HarmonyToDiagram><Harmony><name>g</name></Harmony></HarmonyToDiagram>"
                            + "<Other/>"
                            + "</Data>";
    const auto map = h2dRead(doc);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(String(u"e")).pattern, u"first");
}

// A root other than Data, or no input at all, yields an empty map instead of failing.
TEST(HarmonyToDiagramReaderTests, document_with_another_root_gives_an_empty_map)
{
    EXPECT_TRUE(h2dRead(std::string("<Other><HarmonyToDiagram>") + kH2dDiagram
                        + "<Harmony><name>a</name></Harmony></HarmonyToDiagram></Other>").empty());
    EXPECT_TRUE(h2dRead("").empty());
}

// Reads the bundled table through the resource path and expects at least 12 entries, ten common
// chord names among them, and no reader error.
TEST(HarmonyToDiagramReaderTests, shipped_table_holds_the_common_chords)
{
    ByteArray data;
    ASSERT_TRUE(io::File::readFile(io::path_t(String(u"://data/harmony_to_diagram.xml")), data).success());
    XmlReader e(data);
    const auto map = HarmonyToDiagramReader::read(e);
    EXPECT_FALSE(e.isError());
    EXPECT_GE(map.size(), 12u);
    for (const char16_t* name : { u"c", u"cm", u"c7", u"g", u"a", u"am", u"d", u"e", u"em", u"f" }) {
        EXPECT_TRUE(map.count(String(name))) << String(name).toStdString();
    }
}
