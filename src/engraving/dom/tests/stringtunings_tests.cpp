/*
 * Checks the string tunings element: the text it builds from a string table and a visible-string
 * list, pitch spelling, its properties, its screen reader text and its style-driven placement. A
 * fixture gives each test a fresh score and an item parented to the dummy segment. setGuitar
 * installs a six-string table and then the visible list, so every text check goes through that
 * same pair of calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace orva;
using namespace tes::engraving;

namespace {
class StringTuningsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        item = std::make_unique<StringTunings>(score->rootItem()->dummy()->segment());
    }

    // strings[5], pitch 63, is string number 1, the highest. Visible indices are positions in this
    // vector, so index i is string 6 − i.
    void setGuitar(const std::vector<size_t>& visible, bool flatOnSecond = false)
    {
        std::vector<instrString> strings(6);
        const int pitches[] = { 40, 45, 50, 55, 59, 63 };
        for (size_t i = 0; i < strings.size(); ++i) {
            strings[i].pitch = pitches[i];
        }
        strings[5].useFlat = flatOnSecond;
        item->setStringData(StringData(19, strings));
        item->setVisibleStrings(visible);
    }

    // One text entry: the string symbol, a dash, the name, then two spaces and a tab as padding.
    static String entry(int number, const char16_t* name)
    {
        return String(u"<sym>guitarString") + String::number(number) + String(u"</sym> – ") + String(name)
               + String(u"  \t");
    }

    std::unique_ptr<MasterScore> score;
    std::unique_ptr<StringTunings> item;
};
}

TEST_F(StringTuningsTests, six_visible_strings_stand_in_two_columns_higher_strings_first)
{
    setGuitar({ 0, 1, 2, 3, 4, 5 });
    // With six strings each row pairs string n with string n + 3; without useFlat, 63 is spelled
    // D♯.
    const String expected = entry(1, u"D♯") + entry(4, u"D") + u"\n"
                            + entry(2, u"B") + entry(5, u"A") + u"\n"
                            + entry(3, u"G") + entry(6, u"E") + u"\n";
    EXPECT_EQ(item->generateText(), expected);
}

TEST_F(StringTuningsTests, three_visible_strings_stand_in_one_column)
{
    setGuitar({ 5, 4, 0 }, true);
    // The order 5, 4, 0 does not matter, because entries come highest string first; the flag
    // spells 63 as E♭.
    const String expected = entry(1, u"E♭") + u"\n" + entry(2, u"B") + u"\n" + entry(6, u"E") + u"\n";
    EXPECT_EQ(item->generateText(), expected);
}

TEST_F(StringTuningsTests, no_visible_string_gives_empty_text_and_sets_the_flag)
{
    setGuitar({});
    // updateText returns the new text and sets noStringVisible when the list is empty.
    EXPECT_TRUE(item->updateText().empty());
    EXPECT_TRUE(item->noStringVisible());
    setGuitar({ 2 });
    EXPECT_FALSE(item->updateText().empty());
    EXPECT_FALSE(item->noStringVisible());
    // The refreshed text is the item's shown text, not only a result.
    EXPECT_EQ(item->xmlText(), item->generateText());
}

TEST_F(StringTuningsTests, pitch_names_spell_sharps_or_flats_and_mark_impossible_pitches)
{
    EXPECT_EQ(StringTunings::pitchName(63, false), u"d♯4");
    EXPECT_EQ(StringTunings::pitchName(63, true), u"e♭4");
    EXPECT_EQ(StringTunings::pitchName(40, false), u"e2");
    // Out-of-range values such as 128 and -1 print as four dashes.
    EXPECT_EQ(StringTunings::pitchName(128, false), u"----");
    EXPECT_EQ(StringTunings::pitchName(-1, true), u"----");
}

TEST_F(StringTuningsTests, properties_store_preset_visible_strings_and_string_count)
{
    setGuitar({ 1 });
    EXPECT_EQ(item->getProperty(Pid::STRINGS_COUNT).toInt(), 6);
    // With no linked tablature the count is stored on the item, and the clone below keeps 7.
    EXPECT_TRUE(item->setProperty(Pid::STRINGS_COUNT, 7));
    EXPECT_EQ(item->getProperty(Pid::STRINGS_COUNT).toInt(), 7);

    EXPECT_TRUE(item->setProperty(Pid::PRESET, PropertyValue::fromValue(String(u"Drop D"))));
    EXPECT_EQ(item->preset(), u"Drop D");

    // The int list is stored as size_t indices.
    EXPECT_TRUE(item->setProperty(Pid::VISIBLE_STRINGS, PropertyValue::fromValue(std::vector<int> { 0, 3 })));
    EXPECT_EQ(item->visibleStrings(), (std::vector<size_t> { 0, 3 }));
    // Anything but a list of ints leaves the list empty.
    EXPECT_TRUE(item->setProperty(Pid::VISIBLE_STRINGS, 3));
    EXPECT_TRUE(item->visibleStrings().empty());

    std::unique_ptr<StringTunings> copy(item->clone());
    EXPECT_EQ(copy->preset(), u"Drop D");
    EXPECT_EQ(*copy->stringData(), *item->stringData());
    EXPECT_EQ(copy->getProperty(Pid::STRINGS_COUNT).toInt(), 7);
}

TEST_F(StringTuningsTests, banjo_tuning_gets_its_short_string_set_up)
{
    const int pitches[] = { 67, 50, 55, 59, 62 };
    // The item reads back the same banjo setup as the string data tests: 24 frets and start fret
    // 5.
    item->setStringData(StringData(22, 5, pitches));
    EXPECT_EQ(item->stringData()->frets(), 24);
    EXPECT_EQ(item->stringData()->stringList()[0].startFret, 5);
}

// On a standard staff linked to a tablature staff the string count is the tablature's lines.
TEST_F(StringTuningsTests, string_count_follows_the_linked_tablature_staff)
{
    // Presets are set up here because this suite has no suite-level setup.
    StaffType::initStaffTypes(Color::BLACK);
    Part* part = new Part(score.get());
    score->appendPart(part);
    Staff* standard = Factory::createStaff(part);
    Staff* tab = Factory::createStaff(part);
    for (Staff* st : { standard, tab }) {
        part->appendStaff(st);
        score->appendStaff(st);
    }
    tab->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_4COMMON));
    tab->linkTo(standard);
    item->setTrack(0);
    setGuitar({ 0 });

    // Track 0 is the standard staff. The count reads the linked tablature's 4 lines, and writing 7
    // changes only that staff.
    EXPECT_EQ(item->getProperty(Pid::STRINGS_COUNT).toInt(), 4);
    item->setProperty(Pid::STRINGS_COUNT, 7);
    EXPECT_EQ(tab->lines(Fraction(0, 1)), 7);
    EXPECT_EQ(standard->lines(Fraction(0, 1)), 5);
    EXPECT_FALSE(standard->isTabStaff(Fraction(0, 1)));
}

TEST_F(StringTuningsTests, screen_reader_names_the_style_then_each_listed_string_highest_first)
{
    EXPECT_TRUE(item->accessibleInfo().empty());
    setGuitar({ 0, 5 }, true);
    // Only the listed strings appear, highest first, with 63 spelled flat.
    const String expected = u"String tunings: String 1, Value e♭4; String 6, Value e2; ";
    EXPECT_EQ(item->accessibleInfo(), expected);
    EXPECT_EQ(item->screenReaderInfo(), expected);
    // A tuning with no string listed still names the style.
    setGuitar({});
    EXPECT_EQ(item->accessibleInfo(), u"String tunings: ");
}

TEST_F(StringTuningsTests, placed_like_a_staff_text_by_the_style)
{
    EXPECT_EQ(item->getPropertyStyle(Pid::PLACEMENT), Sid::staffTextPlacement);
    EXPECT_EQ(item->getPropertyStyle(Pid::MIN_DISTANCE), Sid::staffTextMinDistance);
    // The style is changed before below is constructed; below then reads BELOW and marks the
    // property as styled.
    score->style().set(Sid::staffTextPlacement, PlacementV::BELOW);
    StringTunings below(score->rootItem()->dummy()->segment());
    EXPECT_EQ(below.placement(), PlacementV::BELOW);
    EXPECT_EQ(below.propertyFlags(Pid::PLACEMENT), PropertyFlags::STYLED);
}
